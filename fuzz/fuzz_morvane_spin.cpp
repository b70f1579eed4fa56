// The Morvane spin record reader on arbitrary bytes: a record it accepts has its stops and reel set
// in range, its fever flags read as 0 or 1, and survives writing and reading back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "CMorvaneSpinData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMorvaneSpinData record;
    if (!ReadMorvaneSpinData(data, size, record))
        return 0;
    for (int32_t stop : record.Array)
        if (stop < 0 || stop > 22)
            std::abort();
    if (record.nReelSet < 0 || record.nReelSet > 2)
        std::abort();
    // The fever flags as the game takes them: 0 or 1, and a second pass changes nothing.
    ClearStrayFeverFlags(record);
    for (int32_t flag : {record.FeverTime, record.FeverStop})
        if (flag != 0 && flag != 1)
            std::abort();
    if (ClearStrayFeverFlags(record))
        std::abort();
    uint8_t bytes[CMorvaneSpinData::kSize];
    WriteMorvaneSpinData(record, bytes);
    CMorvaneSpinData again;
    if (!ReadMorvaneSpinData(bytes, sizeof bytes, again))
        std::abort();
    uint8_t twice[CMorvaneSpinData::kSize];
    WriteMorvaneSpinData(again, twice);
    if (std::memcmp(bytes, twice, sizeof bytes) != 0)
        std::abort();
    return 0;
}
