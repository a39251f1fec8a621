/* The twenty plug-in files, embedded as they lie in payload/ (found through
   the assembler's include path). Each gets a begin and an end symbol; the
   catalogue takes the length from their distance. */

#if defined(_WIN32)
        .section .rdata,"dr"
#else
        .section .rodata
#endif

.macro EMBED name, file
        .balign 16
        .globl \name\()_begin
        .globl \name\()_end
\name\()_begin:
        .incbin "\file"
\name\()_end:
.endm

        EMBED quarnel_vst3,    "Quarnel 2.vst3"
        EMBED quarnel_uidesc,  "Quarnel 2.uidesc"
        EMBED nuvolet_vst3,    "Nuvolet_2_DEMO.vst3"
        EMBED nuvolet_uidesc,  "Nuvolet_2_DEMO.uidesc"
        EMBED kestrine_vst3,   "Kestrine_2_DEMO.vst3"
        EMBED kestrine_uidesc, "Kestrine_2_DEMO.uidesc"
        EMBED pelmora_vst3,    "Pelmora_1_2_DEMO.vst3"
        EMBED pelmora_uidesc,  "Pelmora_1_2_DEMO.uidesc"
        EMBED tolmira_vst3,    "Tolmira_2_DEMO.vst3"
        EMBED tolmira_uidesc,  "Tolmira_2_DEMO.uidesc"
        EMBED glent_vst3,      "Glent_1_2.vst3"
        EMBED glent_uidesc,    "Glent_1_2.uidesc"
        EMBED sarvolin_vst3,   "Sarvolin_1_1.vst3"
        EMBED sarvolin_uidesc, "Sarvolin_1_1.uidesc"
        EMBED moravell_vst3,   "Moravell_1_1_DEMO.vst3"
        EMBED moravell_uidesc, "Moravell_1_1_DEMO.uidesc"
        EMBED zembrel_vst3,    "Zembrel_1_1_DEMO.vst3"
        EMBED zembrel_uidesc,  "Zembrel_1_1_DEMO.uidesc"
        EMBED vusken_vst3,     "Vusken_DEMO.vst3"
        EMBED vusken_uidesc,   "Vusken_DEMO.uidesc"

#if defined(__ELF__)
        .section .note.GNU-stack,"",@progbits
#endif
