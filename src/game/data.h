// The data loader: archives by data number, and the disc status check.
#pragma once

extern "C" {
// Resolves every archive path and clears the data work.
void KyDataInit(void);
// Reads and remembers the drive status; once per frame.
void KyDvdErrorCheck(void);
}
