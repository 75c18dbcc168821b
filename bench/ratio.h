#pragma once
// Ratios to a floor: each benchmark reports, besides its time, how many times its floor (one plain read
// of the file, the library call) it takes. Both are timed here the same way, as the median of runs.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace banco {

// The seconds one call of f takes.
template <class F> double mide(F &&f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

inline double medianaDe(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
}

template <class F>
double mediana(F &&f, int veces = 31) {
    std::vector<double> t;
    f(); // warm
    for (int i = 0; i < veces; ++i) t.push_back(mide(f));
    return medianaDe(std::move(t));
}

// A whole file read into memory that 'memoria(largo)' gives: open, read, close. The bytes read.
template <class M> long leeArchivo(const QString &ruta, M &&memoria) {
    const QByteArray h = QFile::encodeName(ruta);
    const int fd = ::open(h.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const off_t largo = ::lseek(fd, 0, SEEK_END);
    char *buf = memoria(size_t(largo));
    long hecho = 0;
    while (hecho < largo) {
        const ssize_t n = ::pread(fd, buf + hecho, size_t(largo - hecho), hecho);
        if (n <= 0) break;
        hecho += n;
    }
    ::close(fd);
    return hecho;
}

// One plain read of a whole file into a reused buffer.
inline long leePlano(const QString &ruta) {
    static std::vector<char> buf;
    return leeArchivo(ruta, [](size_t largo) {
        if (buf.size() < largo) buf.resize(largo);
        return buf.data();
    });
}

} // namespace banco
