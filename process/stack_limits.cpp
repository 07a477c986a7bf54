#include "process/stack_limits.h"

#include <pthread.h>
#include <sys/resource.h>

namespace waves {

void giveThreadsKnownStacks()
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    // Without it a thread's stack is as large as the main thread's limit: 64 KiB under `ulimit -s 64`, too little
    // for the driver's rasterizer threads.
    if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0)
        pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

std::optional<std::string> stackShortage()
{
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= kLeastMainStackBytes)
        return std::nullopt;
    // The main thread's stack grows up to the soft limit as it stands when it grows, so raising it still helps.
    if (stack.rlim_max == RLIM_INFINITY || stack.rlim_max > stack.rlim_cur) {
        stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? kLeastMainStackBytes
                                                         : std::min<rlim_t>(kLeastMainStackBytes, stack.rlim_max);
        ::setrlimit(RLIMIT_STACK, &stack);
        ::getrlimit(RLIMIT_STACK, &stack);
    }
    if (stack.rlim_cur >= kLeastMainStackBytes)
        return std::nullopt;
    const std::string least = std::to_string(kLeastMainStackBytes >> 10);
    return "cannot start: its stack may take only " + std::to_string(stack.rlim_cur >> 10) +
           " KiB (ulimit -s), and it needs " + least + " KiB; raise the limit (ulimit -s " + least +
           ") and start it again";
}

} // namespace waves
