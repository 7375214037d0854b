#pragma once

// Checks that a window's contents fit: every visible widget that a layout
// places lies inside its parent, no two visible widgets of one layout
// overlap, and no such widget is squeezed below the size its contents need.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QApplication>
#include <QLayout>
#include <QMdiSubWindow>
#include <QStringList>
#include <QScrollBar>
#include <QTabWidget>
#include <functional>
#include <QTableView>
#include <QWidget>

namespace encaixe {

// A short name of a widget for the messages: class and object name, with
// the nearest named ancestor when it has none.
inline QString nome(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) {
                n = QStringLiteral("(em %1)").arg(p->objectName());
                break;
            }
    }
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), n);
}

inline QString texto(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The visible widgets of a layout and of its nested layouts.
inline void widgetsDoLayout(QLayout* l, QList<QWidget*>& r) {
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (QWidget* w = it->widget()) {
            if (!w->isHidden() && !w->isWindow())
                r << w;
        } else if (QLayout* sub = it->layout()) {
            widgetsDoLayout(sub, r);
        }
    }
}

// Widgets whose insides are the toolkit's own business.
inline bool interno(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !p->inherits("QMdiArea"))
            return true;
    return false;
}

// The faults of what raiz shows now, one line each.
inline QStringList falhas(QWidget* raiz) {
    QStringList r;
    // A child window's frame holds the whole screen.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(raiz); moldura && moldura->widget()
        && !moldura->contentsRect().contains(moldura->widget()->geometry()))
        r << QStringLiteral("%1 [%2] cortado pela moldura [%3]")
                 .arg(nome(moldura->widget()), texto(moldura->widget()->geometry()), texto(moldura->contentsRect()));
    QList<QWidget*> pais{raiz};
    pais += raiz->findChildren<QWidget*>();
    for (QWidget* p : pais) {
        if (!p->isVisible() || p->isWindow() != (p == raiz) || interno(p))
            continue;
        if (auto* grade = qobject_cast<QTableView*>(p); grade && grade->horizontalScrollBar()->maximum() > 0)
            r << QStringLiteral("%1: colunas mais largas que a grade").arg(nome(grade));
        if (!p->layout())
            continue;
        QList<QWidget*> filhos;
        widgetsDoLayout(p->layout(), filhos);
        for (QWidget* f : filhos) {
            if (!p->rect().contains(f->geometry()))
                r << QStringLiteral("%1 [%2] cortado por %3 [%4]")
                         .arg(nome(f), texto(f->geometry()), nome(p), texto(p->rect()));
            // Texts that a smaller box cuts: labels, buttons, group titles.
            const bool comTexto = qobject_cast<QLabel*>(f) || qobject_cast<QAbstractButton*>(f) ||
                                  qobject_cast<QGroupBox*>(f);
            const QSize minimo = comTexto ? f->minimumSizeHint().expandedTo(f->minimumSize()) : QSize();
            const QSizePolicy pol = f->sizePolicy();
            // A pixel or two less only narrows a margin.
            const bool largura = pol.horizontalPolicy() != QSizePolicy::Ignored && f->width() < minimo.width() - 2;
            const bool altura = pol.verticalPolicy() != QSizePolicy::Ignored && f->height() < minimo.height() - 2;
            if (minimo.isValid() && (largura || altura))
                r << QStringLiteral("%1 [%2] espremido abaixo de %3x%4")
                         .arg(nome(f), texto(f->geometry()))
                         .arg(minimo.width())
                         .arg(minimo.height());
        }
        for (int i = 0; i < filhos.size(); ++i)
            for (int j = i + 1; j < filhos.size(); ++j)
                if (filhos[i]->geometry().intersects(filhos[j]->geometry()))
                    r << QStringLiteral("%1 [%2] sobreposto a %3 [%4]")
                             .arg(nome(filhos[i]), texto(filhos[i]->geometry()), nome(filhos[j]),
                                  texto(filhos[j]->geometry()));
    }
    return r;
}

// Shows in turn every further page of every visible tab widget of raiz and
// calls f with the tab widget and the page's index; the pages are put back
// as they were.
inline void paraCadaOutraPagina(QWidget* raiz, const std::function<void(QTabWidget&, int)>& f) {
    for (QTabWidget* abas : raiz->findChildren<QTabWidget*>()) {
        if (!abas->isVisible())
            continue;
        const int atual = abas->currentIndex();
        for (int i = 0; i < abas->count(); ++i) {
            if (i == atual)
                continue;
            abas->setCurrentIndex(i);
            QApplication::processEvents();
            f(*abas, i);
        }
        abas->setCurrentIndex(atual);
        QApplication::processEvents();
    }
}

// The faults of every page of every tab widget of raiz.
inline QStringList falhasEmTodasAsPaginas(QWidget* raiz) {
    QStringList r = falhas(raiz);
    paraCadaOutraPagina(raiz, [&](QTabWidget& abas, int i) {
        for (const QString& f : falhas(raiz))
            if (!r.contains(f))
                r << QStringLiteral("%1 (aba \"%2\")").arg(f, abas.tabText(i));
    });
    return r;
}

} // namespace encaixe
