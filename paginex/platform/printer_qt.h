#pragma once
// The system's printers: Qt's printing (QPrinterInfo, QPrinter, QPageSize) for names, papers,
// resolutions, printable area and the job; libcups for what Qt does not say (paper sources,
// print quality and colour defaults). Failures of the print service leave defaults.

#include "paginex/platform/printer.h"

#include <QHash>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <vector>

namespace pgx {

class QtPrinter : public Printer {
public:
    explicit QtPrinter(const QPrinterInfo &info);

    QString deviceName() const override { return m_info.printerName(); }
    QString port() const override;
    int orientation() const override;
    bool setOrientation(int orientation) override;
    int paperSize() const override;
    bool setPaperSize(int code) override;
    double width() const override;
    double height() const override;
    bool setWidth(double twips) override;
    bool setHeight(double twips) override;
    int paperBin() const override { return m_bin; }
    bool setPaperBin(int bin) override;
    int colorMode() const override;
    bool setColorMode(int mode) override;
    int printQuality() const override { return m_quality; }
    bool setPrintQuality(int quality) override;
    int duplex() const override;
    bool setDuplex(int duplex) override;
    int copies() const override { return m_printer.copyCount(); }
    bool setCopies(int copies) override;

    int dpiX() const override { return m_printer.resolution(); }
    int dpiY() const override { return m_printer.resolution(); }
    int physicalOffsetX() const override;
    int physicalOffsetY() const override;
    int horzRes() const override;
    int vertRes() const override;

    QList<PrinterChoice> papers() const override;
    QList<PrinterChoice> bins() const override;
    bool supportsLandscape() const override { return true; }
    QList<QSize> resolutions() const override;
    PrinterDefaults defaults() const override;

    bool beginDoc(const QString &title) override;
    bool newPage() override;
    bool endDoc() override;
    void killDoc() override;
    bool printing() const override { return m_painter.isActive(); }
    QPainter *painter() override { return m_painter.isActive() ? &m_painter : nullptr; }

private:
    bool applyPageSize(const QPageSize &size);
    QRect paintRectPixels() const;
    void loadCupsFacts() const;

    QPrinterInfo m_info;
    QPrinter m_printer;
    QPainter m_painter;
    int m_bin = 7;
    int m_quality = 0;
    // Papers without a platform code get codes above 256, kept here.
    mutable QHash<int, QPageSize> m_extraPapers;
    mutable bool m_cupsLoaded = false;
    mutable QList<PrinterChoice> m_bins;
    mutable QStringList m_binKeywords;
    mutable PrinterDefaults m_defaults;
};

class QtPrinters : public Printers {
public:
    QtPrinters();

    int count() const override { return int(m_names.size()); }
    QString deviceName(int index) const override;
    QString port(int index) const override;
    Printer *current() override;
    bool select(int index) override;
    bool trackDefault() const override { return m_track; }
    void setTrackDefault(bool track) override;

protected:
    int systemDefault() const override;

private:
    QtPrinter *printerAt(int index);

    // Names only: a printer's description is fetched from the print server when it is used.
    QStringList m_names;
    std::vector<std::unique_ptr<QtPrinter>> m_printers;
    int m_current = 0;
    bool m_track = true;
};

} // namespace pgx
