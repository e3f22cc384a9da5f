// The ARAM block manager.
#pragma once

extern "C" {
void KyAramInit(void);
}
