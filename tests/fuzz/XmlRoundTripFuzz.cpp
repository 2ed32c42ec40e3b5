// libFuzzer target: any text the XML wrapper accepts reads back to the same
// tree once written (see README, "Fuzzing").
#include "../src/framework/utils/XmlRoundTrip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (auto broken = xml_round_trip::violation({reinterpret_cast<const char*>(data), size})) {
        std::fprintf(stderr, "%s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
