#pragma once
// Devices that fail for the write tests, installed in the record file layer for their scope.
//   DiscoQueFalla(n): step n of what follows fails, a step being a reservation of space or a write.
//     A reservation that fails has already lengthened the file by part of what it asked for; a write
//     that fails takes half of its bytes, and the write of the rest finds the disk full.
//   DiscoQueMuere(n): the process ends (_exit with Codigo) right after its n-th write has landed whole.
#include "platform/recordfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

class DiscoQueFalla {
public:
    explicit DiscoQueFalla(int paso) : paso_(paso) {
        fijaReservaDisco([this](int fd, off_t desde, off_t largo) -> int {
            if (++pasos_ != paso_) return ::posix_fallocate(fd, desde, largo);
            fallo_ = true;
            if (largo > 1) ::ftruncate(fd, desde + largo / 2);
            return ENOSPC;
        });
        fijaEscrituraDisco([this](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (resto_) {
                resto_ = false;
                errno = ENOSPC;
                return -1;
            }
            if (++pasos_ != paso_) return ::pwrite(fd, p, n, pos);
            fallo_ = true;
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

private:
    int paso_;
    int pasos_ = 0;
    bool fallo_ = false;
    bool resto_ = false;
};

class DiscoQueMuere {
public:
    static constexpr int Codigo = 9;
    explicit DiscoQueMuere(int escrituras) : escrituras_(escrituras) {
        fijaEscrituraDisco([this](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            const ssize_t r = ::pwrite(fd, p, n, pos);
            if (r == ssize_t(n) && ++hechas_ == escrituras_) _exit(Codigo);
            return r;
        });
    }
    ~DiscoQueMuere() { fijaEscrituraDisco({}); }
    DiscoQueMuere(const DiscoQueMuere &) = delete;
    DiscoQueMuere &operator=(const DiscoQueMuere &) = delete;

private:
    int escrituras_;
    int hechas_ = 0;
};
