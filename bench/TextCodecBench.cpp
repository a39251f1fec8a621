// Throughput of the text codecs and the marker search, each beside an
// established routine that does the same job: libzmq's Z85 (four bytes to
// five characters), libsodium's hexadecimal and glibc's memmem.
//
// After the usual report it prints a table in MB/s (10^6 bytes per second),
// counted in binary bytes for the codecs and in searched bytes for the
// search, with the goal for each pair.

#include "Util/TextCodec.h"

#include <benchmark/benchmark.h>
#include <sodium.h>
#include <zmq.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Fourteen characters with no NUL inside, so std::strlen gives the full length; FindMarker and
// memmem both search for exactly these bytes.
const char kMarker[] = "<<PATCH HERE>>";

Bytes RandomBytes(std::size_t count)
{
    // Fixed seed: every call with the same count yields the same bytes, so ours and peer work on
    // identical input; each 32-bit draw keeps only its low byte.
    std::mt19937 random(2024);
    Bytes bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Base-90 text of `count` / 4 * 5 characters made from random bytes.
std::string Base90Text(std::size_t count)
{
    Bytes bytes = RandomBytes(count);
    // Five characters per four bytes, with trailing bytes past a whole group dropped: 65536 bytes
    // give 81920 characters.
    std::string text(count / 4 * 5, '\0');
    EncodeBase90(&text[0], bytes.data(), static_cast<std::uint32_t>(count), 0);
    return text;
}

std::string Z85Text(std::size_t count)
{
    const Bytes bytes = RandomBytes(count);
    // zmq_z85_encode also writes a terminating NUL, hence the extra character that pop_back
    // removes; it needs a count divisible by four, which both table sizes are.
    std::string text(count / 4 * 5 + 1, '\0');
    zmq_z85_encode(&text[0], bytes.data(), count);
    text.pop_back();
    return text;
}

std::string HexText(std::size_t count)
{
    const Bytes bytes = RandomBytes(count);
    std::string text(2 * count, '\0');
    EncodeHex(&text[0], bytes.data(), static_cast<std::int32_t>(count));
    return text;
}

// `count` bytes that hold the marker once, at the very end.
Bytes Haystack(Bytes bytes)
{
    // Precondition: the buffer holds at least the marker's 14 bytes; the marker overwrites the
    // last 14, so a search scans nearly the whole buffer.
    std::memcpy(bytes.data() + bytes.size() - std::strlen(kMarker), kMarker, std::strlen(kMarker));
    return bytes;
}

Bytes RandomHaystack(std::size_t count)
{
    return Haystack(RandomBytes(count));
}

Bytes TextHaystack(std::size_t count)
{
    // Asks for enough bytes that the text covers count characters: for 65536, 65536/5*4+4 = 52432
    // bytes give 65540 characters, then cut to 65536.
    const std::string text = Base90Text(count / 5 * 4 + 4);
    return Haystack(Bytes(text.begin(), text.begin() + count));
}

std::size_t Size(const benchmark::State& state)
{
    // The argument given by Arg at registration, one of kSizes.
    return static_cast<std::size_t>(state.range(0));
}

// Runs `call` as often as the library asks and counts `bytes` for each run.
template <typename Call>
void Measure(benchmark::State& state, std::size_t bytes, Call call)
{
    // Each pass is one timed call; ClobberMemory makes the written output count as observed, so
    // the compiler cannot drop the stores.
    for (auto _ : state)
    {
        call();
        benchmark::ClobberMemory();
    }
    // Sets the bytes_per_second counter that TableReporter reads; encode and decode both count
    // binary bytes, so they compare on one scale.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// --- base 90 against Z85 ---------------------------------------------------

void OursEncodeBase90(benchmark::State& state)
{
    const std::size_t n = Size(state);
    // Not const: EncodeBase90 takes a writable source and adds the offset to each byte in place
    // (see the fuzz checks); with offset 0 the bytes stay the same across passes.
    Bytes bytes = RandomBytes(n);
    std::string text(n / 4 * 5, '\0');
    Measure(state, n, [&] { EncodeBase90(&text[0], bytes.data(), static_cast<std::uint32_t>(n), 0); });
}

void PeerZ85Encode(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const Bytes bytes = RandomBytes(n);
    // Room for Z85's terminating NUL as well.
    std::string text(n / 4 * 5 + 1, '\0');
    Measure(state, n, [&] { zmq_z85_encode(&text[0], bytes.data(), n); });
}

void OursDecodeBase90(benchmark::State& state)
{
    const std::size_t n = Size(state);
    // Text from the same seeded bytes, so decoding gives back the input of OursEncodeBase90.
    const std::string text = Base90Text(n);
    Bytes bytes(n);
    Measure(state, n, [&] { DecodeBase90(bytes.data(), text.data(), static_cast<std::uint32_t>(n), 0); });
}

void PeerZ85Decode(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const std::string text = Z85Text(n);
    Bytes bytes(n);
    // zmq_z85_decode reads a NUL-terminated string and writes length/5*4 bytes, which is n here.
    Measure(state, n, [&] { zmq_z85_decode(bytes.data(), text.c_str()); });
}

// --- hexadecimal against libsodium -----------------------------------------

void OursEncodeHex(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const Bytes bytes = RandomBytes(n);
    std::string text(2 * n, '\0');
    Measure(state, n, [&] { EncodeHex(&text[0], bytes.data(), static_cast<std::int32_t>(n)); });
}

void PeerSodiumBin2hex(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const Bytes bytes = RandomBytes(n);
    // sodium_bin2hex needs room for its terminating NUL and is given the full capacity.
    std::string text(2 * n + 1, '\0');
    Measure(state, n, [&] { sodium_bin2hex(&text[0], text.size(), bytes.data(), n); });
}

void OursDecodeHex(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const std::string text = HexText(n);
    Bytes bytes(n);
    Measure(state, n, [&] { DecodeHex(bytes.data(), text.data(), static_cast<std::int32_t>(n)); });
}

void PeerSodiumHex2bin(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const std::string text = HexText(n);
    Bytes bytes(n);
    std::size_t written = 0;
    // No ignore set and no end pointer; the text is all hexadecimal, so every pass decodes n bytes
    // into written.
    Measure(state, n, [&] { sodium_hex2bin(bytes.data(), n, text.data(), text.size(), nullptr, &written, nullptr); });
}

// --- marker search against memmem -----------------------------------------

template <Bytes (*MakeHaystack)(std::size_t)>
void OursFindMarker(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const Bytes haystack = MakeHaystack(n);
    // Written by FindMarker and kept alive through DoNotOptimize, so the search is not removed.
    std::int32_t position = 0;
    Measure(state, n, [&] {
        FindMarker(haystack.data(), static_cast<std::uint32_t>(n), kMarker, position);
        benchmark::DoNotOptimize(position);
    });
}

// Uses the same haystack maker as OursFindMarker, so each pair searches identical bytes.
template <Bytes (*MakeHaystack)(std::size_t)>
void PeerMemmem(benchmark::State& state)
{
    const std::size_t n = Size(state);
    const Bytes haystack = MakeHaystack(n);
    // The compiler knows memmem has no side effects: keep its result.
    Measure(state, n, [&] { benchmark::DoNotOptimize(memmem(haystack.data(), n, kMarker, std::strlen(kMarker))); });
}

// --- the pairs and the table -------------------------------------------------

struct Pair
{
    const char* ours;
    // Registered under the name in ours; the table finds its rate by that name, so the two must
    // match.
    benchmark::internal::Function* oursBody;
    const char* peer;
    benchmark::internal::Function* peerBody;
    double goal; // the least ratio ours / peer wanted
};

// Sets the row order of the table and the order of registration; goal 2.0 asks ours to be twice as
// fast, while 0.5 allows half the peer's speed.
const Pair kPairs[] = {
    {"EncodeBase90", OursEncodeBase90, "zmq_z85_encode", PeerZ85Encode, 2.0},
    {"DecodeBase90", OursDecodeBase90, "zmq_z85_decode", PeerZ85Decode, 2.0},
    {"EncodeHex", OursEncodeHex, "sodium_bin2hex", PeerSodiumBin2hex, 1.0},
    {"DecodeHex", OursDecodeHex, "sodium_hex2bin", PeerSodiumHex2bin, 1.0},
    {"FindMarker:random", OursFindMarker<RandomHaystack>, "memmem:random", PeerMemmem<RandomHaystack>, 0.5},
    {"FindMarker:base90", OursFindMarker<TextHaystack>, "memmem:base90", PeerMemmem<TextHaystack>, 0.5},
};

// 65536 and 16777216 bytes, both multiples of four as Z85 requires; PrintTable labels them by
// comparing with 1 MiB.
const std::int64_t kSizes[] = {64 << 10, 16 << 20};

std::string Key(const std::string& name, std::int64_t size)
{
    // Matches function_name/args of a run registered with one Arg, e.g. EncodeBase90/65536.
    return name + "/" + std::to_string(size);
}

// The console report, and each run's throughput kept for the table (the
// median when repetitions are asked for).
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // Keeps plain runs and median aggregates; because the key ignores the aggregate name,
            // later runs of the same routine and size overwrite earlier ones.
            const bool kept = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            const auto rate = run.counters.find("bytes_per_second");
            // Errored runs and runs without the counter leave no entry, so PrintTable skips that
            // row.
            if (kept && !run.error_occurred && rate != run.counters.end())
                m_rates[run.run_name.function_name + "/" + run.run_name.args] = rate->second.value;
        }
    }

    void PrintTable() const
    {
        std::printf("\n| routine | size | MB/s | peer | peer MB/s | ratio | goal | met |\n");
        std::printf("|---|---|---:|---|---:|---:|---:|---|\n");
        for (const Pair& pair : kPairs)
        {
            for (std::int64_t size : kSizes)
            {
                const auto ours = m_rates.find(Key(pair.ours, size));
                const auto peer = m_rates.find(Key(pair.peer, size));
                // A pair is printed only when both sides ran, e.g. not when a filter drops one.
                if (ours == m_rates.end() || peer == m_rates.end())
                    continue;
                // Example: 2400 MB/s against 1000 MB/s gives 2.40, which meets a goal of 2.0 and
                // prints yes.
                const double ratio = ours->second / peer->second;
                std::printf("| %s | %s | %.0f | %s | %.0f | %.2f | %.1f | %s |\n", pair.ours,
                            size < (1 << 20) ? "64 KiB" : "16 MiB", ours->second / 1e6, pair.peer,
                            peer->second / 1e6, ratio, pair.goal, ratio >= pair.goal ? "yes" : "NO");
            }
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the library's own flags; anything left over ends the program with status
    // 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const Pair& pair : kPairs)
    {
        for (std::int64_t size : kSizes)
        {
            // Ours and peer are registered for each size; the bodies later read that size through
            // Size.
            benchmark::RegisterBenchmark(pair.ours, pair.oursBody)->Arg(size);
            benchmark::RegisterBenchmark(pair.peer, pair.peerBody)->Arg(size);
        }
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed once every run has finished, from the rates collected while reporting.
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
