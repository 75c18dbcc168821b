#include "ligado.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kDescriptorVida = 3;

// The pipe, made at the first start: [0] reading end (given to each started program), [1] writing end
// (kept). Both above the standard ones and close-on-exec in this program.
int vida[2] = {-1, -1};

bool preparaVida() {
    if (vida[0] >= 0) return true;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return false;
    // Never number 3 itself: the child's dup2 onto 3 is what clears close-on-exec there.
    const int lectura = ::fcntl(p[0], F_DUPFD_CLOEXEC, 10);
    const int escritura = ::fcntl(p[1], F_DUPFD_CLOEXEC, 10);
    ::close(p[0]);
    ::close(p[1]);
    if (lectura < 0 || escritura < 0) {
        if (lectura >= 0) ::close(lectura);
        if (escritura >= 0) ::close(escritura);
        return false;
    }
    vida[0] = lectura;
    vida[1] = escritura;
    return true;
}

void duerme(int ms) {
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}
} // namespace

qint64 lanzaLigado(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &entorno,
                   const QString &carpeta) {
    const bool ligado = preparaVida();
    QProcessEnvironment env = entorno;
    if (ligado) env.insert(VariableVida, QString::number(kDescriptorVida));
    else env.remove(VariableVida);

    const QByteArray ruta = QFile::encodeName(programa);
    std::vector<QByteArray> textos;
    textos.push_back(ruta);
    for (const QString &a : argumentos) textos.push_back(QFile::encodeName(a));
    const QStringList variables = env.toStringList();
    const std::size_t primeraVariable = textos.size();
    for (const QString &v : variables) textos.push_back(QFile::encodeName(v));
    std::vector<char *> argv, envp;
    for (std::size_t i = 0; i < primeraVariable; ++i) argv.push_back(textos[i].data());
    argv.push_back(nullptr);
    for (std::size_t i = primeraVariable; i < textos.size(); ++i) envp.push_back(textos[i].data());
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(carpeta);

    posix_spawn_file_actions_t acciones;
    posix_spawnattr_t atributos;
    if (posix_spawn_file_actions_init(&acciones) != 0) return 0;
    if (posix_spawnattr_init(&atributos) != 0) {
        posix_spawn_file_actions_destroy(&acciones);
        return 0;
    }
    bool bien = posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0) == 0;
    if (ligado) bien = bien && posix_spawn_file_actions_adddup2(&acciones, vida[0], kDescriptorVida) == 0;
    // Nothing else of this program's goes with it (sockets, pipes of whoever started this program).
    bien = bien && posix_spawn_file_actions_addclosefrom_np(&acciones, ligado ? kDescriptorVida + 1 : 3) == 0;
    if (!dir.isEmpty()) bien = bien && posix_spawn_file_actions_addchdir_np(&acciones, dir.constData()) == 0;
    // Signals as a new program expects them: none blocked, a broken pipe ends it.
    sigset_t vacio, porDefecto;
    sigemptyset(&vacio);
    sigemptyset(&porDefecto);
    sigaddset(&porDefecto, SIGPIPE);
    bien = bien && posix_spawnattr_setsigmask(&atributos, &vacio) == 0 &&
           posix_spawnattr_setsigdefault(&atributos, &porDefecto) == 0 &&
           posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t pid = 0;
    if (bien && posix_spawn(&pid, ruta.constData(), &acciones, &atributos, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acciones);
    return bien ? qint64(pid) : 0;
}

void terminaConQuienLoInicio(int graciaMs) {
    const QByteArray valor = qgetenv(VariableVida);
    if (valor.isEmpty()) return;
    qunsetenv(VariableVida);
    bool ok = false;
    const int fd = valor.toInt(&ok);
    struct stat st {};
    if (!ok || fd < 3 || ::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::thread([fd, graciaMs] {
        // Nobody writes into the pipe: it only hangs up, when the starter's writing end goes.
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::kill(::getpid(), SIGTERM);
        duerme(graciaMs);
        ::_exit(1);
    }).detach();
}
