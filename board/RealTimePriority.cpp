#include "board/RealTimePriority.h"

#include <pthread.h>
#include <sched.h>

void runBeforeOrdinaryThreads()
{
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_FIFO);
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest);
}
