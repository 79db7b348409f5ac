#pragma once
// What the report library's fuzz targets share: a Qt application for the whole process (Qt's
// own exit routines still need it after the last input) and a private folder where each input
// is written as the file a command would read.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace fuzz {

inline QTemporaryDir &pasta()
{
    static QTemporaryDir temporaria;
    return temporaria;
}

inline void iniciaQt(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    pasta();
}

// The input as the file `nome` inside the private folder; its full path.
inline QString gravaEntrada(const char *nome, const std::uint8_t *data, std::size_t size)
{
    const QString caminho = pasta().filePath(QString::fromUtf8(nome));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || arquivo.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    return caminho;
}

} // namespace fuzz
