// Preloaded (LD_PRELOAD) into a station of the import tests: statx answers as on a file system that
// keeps no birth time (NFS, CIFS, ext4 with 128-byte inodes), whatever this one keeps.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

extern "C" int statx(int carpeta, const char *ruta, int banderas, unsigned int mascara, struct statx *x) {
    using Statx = int (*)(int, const char *, int, unsigned int, struct statx *);
    static const Statx original = reinterpret_cast<Statx>(::dlsym(RTLD_NEXT, "statx"));
    const int r = original(carpeta, ruta, banderas, mascara & ~STATX_BTIME, x);
    if (r == 0) {
        x->stx_mask &= ~STATX_BTIME;
        x->stx_btime = {};
    }
    return r;
}
