#pragma once
// A printer with fixed metrics for tests and headless runs: no print server, no driver. The
// default one is A4 portrait at 600 dpi with 150-pixel (6.35 mm) unprintable borders on every
// side; a job records each page as a QPicture in device pixels. It can be told to refuse jobs or
// to lose them at the end, as a driver or spooler may.

#include "paginex/paginex_global.h"
#include "paginex/platform/printer.h"

#include <QPainter>
#include <QPicture>
#include <QSize>

#include <vector>

namespace pgx {

struct TestPrinterSpec {
    QString name = QStringLiteral("Paginex Test Printer");
    QString port = QStringLiteral("test:");
    int dpi = 600;
    // Unprintable borders in device pixels.
    int borderLeft = 150;
    int borderTop = 150;
    int borderRight = 150;
    int borderBottom = 150;
    int paperSize = 9;
    bool landscape = true;        // whether landscape is offered
    bool userSizes = true;        // whether user paper sizes are accepted
    QList<PrinterChoice> papers = {{1, QStringLiteral("Letter")}, {5, QStringLiteral("Legal")},
                                   {7, QStringLiteral("Executive")}, {8, QStringLiteral("A3")},
                                   {9, QStringLiteral("A4")}, {11, QStringLiteral("A5")}};
    QList<PrinterChoice> bins = {{1, QStringLiteral("Upper")}, {2, QStringLiteral("Lower")},
                                 {4, QStringLiteral("Manual")}, {7, QStringLiteral("Automatic")}};
    QList<QSize> resolutions = {{300, 300}, {600, 600}, {1200, 1200}};
    PrinterDefaults defaults = {true, 9, 7, -3, 2};
};

class PAGINEX_EXPORT TestPrinter : public Printer {
public:
    explicit TestPrinter(TestPrinterSpec spec = {});

    QString deviceName() const override { return m_spec.name; }
    QString port() const override { return m_spec.port; }
    int orientation() const override { return m_orientation; }
    bool setOrientation(int orientation) override;
    int paperSize() const override { return m_paperSize; }
    bool setPaperSize(int code) override;
    double width() const override;
    double height() const override;
    bool setWidth(double twips) override;
    bool setHeight(double twips) override;
    int paperBin() const override { return m_paperBin; }
    bool setPaperBin(int bin) override;
    int colorMode() const override { return m_colorMode; }
    bool setColorMode(int mode) override;
    int printQuality() const override { return m_quality; }
    bool setPrintQuality(int quality) override;
    int duplex() const override { return m_duplex; }
    bool setDuplex(int duplex) override;
    int copies() const override { return m_copies; }
    bool setCopies(int copies) override;

    int dpiX() const override { return m_spec.dpi; }
    int dpiY() const override { return m_spec.dpi; }
    int physicalOffsetX() const override;
    int physicalOffsetY() const override;
    int horzRes() const override;
    int vertRes() const override;

    QList<PrinterChoice> papers() const override { return m_spec.papers; }
    QList<PrinterChoice> bins() const override { return m_spec.bins; }
    bool supportsLandscape() const override { return m_spec.landscape; }
    QList<QSize> resolutions() const override { return m_spec.resolutions; }
    PrinterDefaults defaults() const override { return m_spec.defaults; }

    bool beginDoc(const QString &title) override;
    bool newPage() override;
    bool endDoc() override;
    void killDoc() override;
    bool printing() const override { return m_printing; }
    QPainter *painter() override;

    enum class JobFailure { None, AtBegin, AtEnd };
    // AtBegin: beginDoc refuses the job. AtEnd: endDoc fails and the job is lost.
    void setJobFailure(JobFailure failure) { m_failure = failure; }

    // What the last job produced.
    // Pages are complete once the job has ended.
    const std::vector<QPicture> &pages() const { return m_pages; }
    const QString &jobTitle() const { return m_title; }
    bool finished() const { return m_finished; }
    bool killed() const { return m_killed; }   // killDoc, not a failed end

private:
    QSizeF portraitTwips() const;
    int pixels(double twips) const;

    TestPrinterSpec m_spec;
    int m_orientation = 1;
    int m_paperSize;
    QSizeF m_userSize;            // twips, portrait, for code 256
    int m_paperBin = 7;
    int m_colorMode = 2;
    int m_quality = 0;
    int m_duplex = 0;
    int m_copies = 1;
    JobFailure m_failure = JobFailure::None;
    bool m_printing = false;
    bool m_finished = false;
    bool m_killed = false;
    QString m_title;
    std::vector<QPicture> m_pages;
    QPainter m_painter;
};

// A fixed list of test printers; the first one is the system default unless told otherwise.
// It counts the questions for the system default, as they would go to a print server.
class PAGINEX_EXPORT TestPrinters : public Printers {
public:
    // One default test printer.
    TestPrinters();
    // The given printers; an empty list means no printer is installed.
    explicit TestPrinters(const QList<TestPrinterSpec> &specs);

    int count() const override { return int(m_printers.size()); }
    QString deviceName(int index) const override;
    QString port(int index) const override;
    Printer *current() override;
    bool select(int index) override;
    bool trackDefault() const override { return m_track; }
    void setTrackDefault(bool track) override;

    TestPrinter *printer(int index);
    // The system default changes, as when the user picks another one in the system settings.
    void setSystemDefault(int index) { m_systemDefault = index; }
    int defaultQueries() const { return m_defaultQueries; }

protected:
    int systemDefault() const override;

private:
    std::vector<std::unique_ptr<TestPrinter>> m_printers;
    int m_current = 0;
    bool m_track = true;
    int m_systemDefault = 0;
    mutable int m_defaultQueries = 0;
};

} // namespace pgx
