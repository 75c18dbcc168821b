#pragma once
// Stations working at once, each a real process: 'trabajo(estacion)' runs in a child forked for each
// station 0 to n-1, which exits with the code the work returns, or 4 when it throws. Returns each child's wait status;
// a fork that fails is a test failure and starts no more stations.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline std::vector<int> enEstaciones(int n, const std::function<int(int)> &trabajo) {
    std::vector<pid_t> hijos;
    for (int estacion = 0; estacion < n; ++estacion) {
        const pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (pid == 0) {
            int codigo = 4;
            try {
                codigo = trabajo(estacion);
            } catch (...) {
            }
            _exit(codigo);
        }
        hijos.push_back(pid);
    }
    std::vector<int> estados;
    for (pid_t p : hijos) {
        int estado = 0;
        waitpid(p, &estado, 0);
        estados.push_back(estado);
    }
    return estados;
}

// The id of a process that has ended and been reaped: no process has it now.
inline pid_t pidTerminado() {
    const pid_t p = fork();
    if (p == 0) _exit(0);
    int estado = 0;
    waitpid(p, &estado, 0);
    return p;
}

// 'trabajo' in a child that is killed (SIGKILL) 'espera' microseconds after it says it has begun: the
// moment of a kill at random, not an order of steps. The child exits 7 when the work ended first and 4
// when it threw. Returns its wait status.
inline int mataTras(long espera, const std::function<void()> &trabajo) {
    int tubo[2];
    if (::pipe(tubo) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(tubo[0]);
        const char listo = 'l';
        if (::write(tubo[1], &listo, 1) != 1) _exit(5);
        try {
            trabajo();
        } catch (...) {
            _exit(4);
        }
        _exit(7);
    }
    ::close(tubo[1]);
    char c;
    const bool empezo = pid > 0 && ::read(tubo[0], &c, 1) == 1;
    ::close(tubo[0]);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (empezo) ::usleep(useconds_t(espera));
    ::kill(pid, SIGKILL);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    return estado;
}
