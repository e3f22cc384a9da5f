// The 3D listener: kept as data for the console's listener calls, which this system
// answers with stubs; the debug menu's offsets are added before the call.
#include "src/game/kyaud.h"

#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

extern "C" {
void KyAudListenerSet(const float* pos, const float* dir, float dist, float speed, float start,
                      float front, float back) {
    if (kyaud_off())
        return;
    const float* ofs = KyAudListenerOfs;
    const vrxListenerParam listener = {7, start + ofs[2], front + ofs[3], back + ofs[4]};
    vrxSeSetListener(pos, dir, dist + ofs[0], speed + ofs[1], &listener);
    sdk_report_printf("//////////////////////////////////\n");
    sdk_report_printf("sndDist %f\n", dist);
    sdk_report_printf("sndSpeed %f\n", speed);
    sdk_report_printf("startDis %f\n", listener.start);
    sdk_report_printf("frontSurDis %f\n", listener.front);
    sdk_report_printf("backSurDis %f\n", listener.back);
    sdk_report_printf("//////////////////////////////////\n");
}

void KyAudListenerSetDist(const float* pos, const float* dir, float dist, float speed) {
    if (kyaud_off())
        return;
    const float* ofs = KyAudListenerOfs;
    const double quarter = static_cast<double>(dist) / 4.0;
    KyAudListenerSet(pos, dir, dist + ofs[0], speed + ofs[1], ofs[2],
                     static_cast<float>(ofs[3] + static_cast<double>(ofs[2]) + quarter),
                     static_cast<float>(ofs[4] + static_cast<double>(ofs[2]) + quarter));
}

void KyAudListenerUpdate(void) {
    if (!kyaud_off())
        vrxSeUpdataListener();
}

void KyAudListenerKill(void) {
    vrxSeDelListener();
}
}
