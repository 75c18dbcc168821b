#pragma once
// Devices that fail for the write tests, installed in the record file layer for their scope.
//   DiscoQueFalla(n): step n of what follows fails, a step being a reservation of space or a write;
//     archivo() names the file whose step failed.
//     A reservation that fails has already lengthened the file by part of what it asked for (unless it
//     keeps the length); a write that fails takes half of its bytes, and the write of the rest finds
//     the disk full.
//   DiscoQueMuere(n): the process ends (_exit with Codigo) right after its n-th write has landed whole;
//     DiscoQueMuere(n, parte): after only that share (0 to 1) of the n-th write's bytes has landed.
#include "platform/recordfile.h"

#include <string>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

class DiscoQueFalla {
public:
    explicit DiscoQueFalla(int paso) : paso_(paso) {
        fijaReservaDisco([this](int fd, off_t desde, off_t largo, bool conserva) -> int {
            if (++pasos_ != paso_)
                return conserva ? (::fallocate(fd, FALLOC_FL_KEEP_SIZE, desde, largo) == 0 ? 0 : errno)
                                : ::posix_fallocate(fd, desde, largo);
            falla(fd);
            // A reservation keeping the length leaves it as it was; another may have grown the file.
            if (largo > 1 && !conserva) ::ftruncate(fd, desde + largo / 2);
            return ENOSPC;
        });
        fijaEscrituraDisco([this](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (resto_) {
                resto_ = false;
                errno = ENOSPC;
                return -1;
            }
            if (++pasos_ != paso_) return ::pwrite(fd, p, n, pos);
            falla(fd);
            if (n < 2) {
                errno = ENOSPC;
                return -1;
            }
            resto_ = true;
            return ::pwrite(fd, p, n / 2, pos);
        });
    }
    ~DiscoQueFalla() {
        fijaEscrituraDisco({});
        fijaReservaDisco({});
    }
    DiscoQueFalla(const DiscoQueFalla &) = delete;
    DiscoQueFalla &operator=(const DiscoQueFalla &) = delete;
    bool fallo() const { return fallo_; }
    const std::string &archivo() const { return archivo_; }

private:
    void falla(int fd) {
        fallo_ = true;
        char ruta[PATH_MAX];
        const ssize_t k = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), ruta, sizeof ruta);
        archivo_.assign(ruta, k > 0 ? size_t(k) : 0);
    }
    std::string archivo_;
    int paso_;
    int pasos_ = 0;
    bool fallo_ = false;
    bool resto_ = false;
};

class DiscoQueMuere {
public:
    static constexpr int Codigo = 9;
    explicit DiscoQueMuere(int escrituras, double parte = 1.0) : escrituras_(escrituras) {
        fijaEscrituraDisco([this, parte](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (++hechas_ == escrituras_) {
                const size_t cuantos = size_t(double(n) * parte);
                if (cuantos > 0 && ::pwrite(fd, p, cuantos, pos) != ssize_t(cuantos)) _exit(Codigo + 1);
                _exit(Codigo);
            }
            return ::pwrite(fd, p, n, pos);
        });
    }
    ~DiscoQueMuere() { fijaEscrituraDisco({}); }
    DiscoQueMuere(const DiscoQueMuere &) = delete;
    DiscoQueMuere &operator=(const DiscoQueMuere &) = delete;

private:
    int escrituras_;
    int hechas_ = 0;
};
