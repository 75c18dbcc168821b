#pragma once
// What the tests of the product, category, configuration and shift windows share: the dialogs' fixture
// with the data directories forgotten, an operator who answers the prompt dialog in turn, and a way to
// take away the administrator's right to write anywhere (so a read-only folder stays read-only).
#include "shared/prompt_dialog.h"
#include "shared/tests/dialog_support.h"
#include "products/directories.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <deque>

class PruebaProductos : public PruebaDialogos {
protected:
    void SetUp() override {
        reiniciaDirectorios();
        PruebaDialogos::SetUp();
    }
    void TearDown() override {
        PruebaDialogos::TearDown();
        reiniciaDirectorios();
    }
    QByteArray valores(std::initializer_list<float> v) const {
        QByteArray b;
        for (float f : v) b.append(reinterpret_cast<const char *>(&f), 4);
        return b;
    }
    std::vector<QColor> colores() const {
        std::vector<QColor> c;
        for (const Mensaje &m : mensajes) c.push_back(m.color);
        return c;
    }
};

// Answers each prompt dialog that comes up with the next answer, and keeps the questions.
class Operador {
public:
    explicit Operador(std::deque<QString> respuestas) : respuestas_(std::move(respuestas)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *p = qobject_cast<VentanaPregunta *>(QApplication::activeModalWidget());
            if (!p || !p->isVisible() || respuestas_.empty()) return;
            preguntas << p->Text1->toPlainText();
            p->Text2->clear();
            QTest::keyClicks(p->Text2, respuestas_.front());
            respuestas_.pop_front();
            p->Command3D1->click();
        });
        timer_.start();
    }
    QStringList preguntas;
    bool terminado() const { return respuestas_.empty(); }

private:
    std::deque<QString> respuestas_;
    QTimer timer_;
};

// While it lives, this thread writes only where the file modes allow, even as root.
class SinPrivilegiosDeArchivo {
public:
    SinPrivilegiosDeArchivo() {
        syscall(SYS_capget, &cabeza_, antes_);
        __user_cap_data_struct ahora[2];
        std::memcpy(ahora, antes_, sizeof ahora);
        ahora[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &cabeza_, ahora);
    }
    ~SinPrivilegiosDeArchivo() {
        cabeza_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &cabeza_, antes_);
    }

private:
    __user_cap_header_struct cabeza_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes_[2]{};
};
