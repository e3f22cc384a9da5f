// Any bytes given to the file-table validator: it must never read outside them, and a
// refusal always carries its reason.
#include "runtime/disc/dvd_files.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A heap copy of exactly the input, so a read past its end is caught.
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size)
        memcpy(copy, data, size);
    char message[DVD_FILES_MESSAGE_BYTES];
    memset(message, 'x', sizeof message);
    int ok = dvd_files_validate_fst(size ? copy : nullptr, size, message);
    if (strnlen(message, sizeof message) == sizeof message)
        abort(); // the message is always terminated
    if (!ok && message[0] == 0)
        abort(); // a refusal always names its reason
    if (ok && message[0] != 0)
        abort();
    free(copy);
    return 0;
}
