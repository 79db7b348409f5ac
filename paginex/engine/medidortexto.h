#pragma once
// Height of word-wrapped text as the page drawing lays it out: Qt's text layout at the fixed
// logical resolution of 96 dpi (15 twips per pixel), in a box as wide as the control rounded up
// to a whole pixel. Measuring and drawing use the same call, so they agree.

#include <QFont>
#include <QHash>
#include <QString>

namespace pgx {

class MedidorTexto {
public:
    // Height in whole twips of `texto` wrapped at word boundaries within `largura` twips.
    static double altura(const QFont &fonte, double largura, const QString &texto);
};

// The measurements of one control: the same font and width give the kept height of a text
// already met, so a report whose texts repeat measures each of them once.
struct MedidaGuardada {
    QFont fonte;
    double largura = -1;
    QHash<QString, double> alturas;
    double mede(const QFont &f, double l, const QString &t)
    {
        if (l != largura || f != fonte) {
            alturas.clear();
            fonte = f;
            largura = l;
        }
        if (const auto it = alturas.constFind(t); it != alturas.cend())
            return it.value();
        if (alturas.size() >= 4096)
            alturas.clear();
        const double h = MedidorTexto::altura(f, l, t);
        alturas.insert(t, h);
        return h;
    }
};

} // namespace pgx
