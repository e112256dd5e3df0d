// Counts a program's frames from the outside: loaded with LD_PRELOAD, it wraps glXSwapBuffers
// and keeps, in the file named by VEXILO_SWAP_FILE, four 64-bit numbers that another process
// can read at any time: the wall-clock time of the first frame (ns since the epoch), the
// number of frames, the process's CPU time (all threads, ns) and the wall-clock time at the
// last frame.
#include <GL/glx.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct Counter
{
    int64_t iFirstNs;
    int64_t iFrames;
    int64_t iCpuNs;
    int64_t iLastNs;
};

int64_t now(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Counter *counter()
{
    static Counter *pCounter = [] {
        const char *sPath = std::getenv("VEXILO_SWAP_FILE");
        if (!sPath)
            return static_cast<Counter *>(nullptr);
        const int fd = open(sPath, O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, sizeof(Counter)) != 0)
            return static_cast<Counter *>(nullptr);
        void *p = mmap(nullptr, sizeof(Counter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<Counter *>(p);
    }();
    return pCounter;
}

} // namespace

extern "C" void glXSwapBuffers(Display *pDisplay, GLXDrawable drawable)
{
    using Swap = void (*)(Display *, GLXDrawable);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    swap(pDisplay, drawable);
    if (Counter *p = counter()) {
        const int64_t iNow = now(CLOCK_REALTIME);
        if (p->iFrames == 0)
            p->iFirstNs = iNow;
        p->iCpuNs = now(CLOCK_PROCESS_CPUTIME_ID);
        p->iLastNs = iNow;
        p->iFrames = p->iFrames + 1;
    }
}
