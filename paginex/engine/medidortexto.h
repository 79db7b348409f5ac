#pragma once
// Height of word-wrapped text as the page drawing lays it out: Qt's text layout at the fixed
// logical resolution of 96 dpi (15 twips per pixel), in a box as wide as the control rounded up
// to a whole pixel. Measuring and drawing use the same call, so they agree.

#include <QFont>
#include <QString>

namespace pgx {

class MedidorTexto {
public:
    // Height in whole twips of `texto` wrapped at word boundaries within `largura` twips.
    static double altura(const QFont &fonte, double largura, const QString &texto);
};

// The last measurement of one control: the same font, width and text give the kept height.
struct MedidaGuardada {
    QFont fonte;
    QString texto;
    double largura = -1;
    double altura = 0;
    double mede(const QFont &f, double l, const QString &t)
    {
        if (l != largura || t != texto || f != fonte) {
            altura = MedidorTexto::altura(f, l, t);
            fonte = f;
            texto = t;
            largura = l;
        }
        return altura;
    }
};

} // namespace pgx
