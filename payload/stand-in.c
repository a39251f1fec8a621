/* Stand-in for a plug-in library image: a real PE32+ DLL with the VST3 entry
   point, which offers no factory. The real plug-ins replace these files. */
__declspec(dllexport) void *GetPluginFactory(void)
{
    return 0;
}
