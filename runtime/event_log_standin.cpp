// Stand-in for the event log until the input-script and event-log layer is built.
#include "runtime/event_log.h"

extern "C" void event_classify_report(const char*) {}
