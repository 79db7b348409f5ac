#pragma once
// The printer device interface of the report library: the installed printers, the current
// printer with its paper, orientation and job options, its capabilities and printable area,
// and the print job itself. Lengths are twips unless a name says pixels (device pixels at the
// printer's resolution). Paper and bin codes are the platform codes the report interface uses
// (paper 9 = A4, 256 = user size; bin 7 = the printer's default source).
//
// Every setter answers whether the printer accepted the value; callers ignore refusals. A
// process has one printer facility (`printers()`); tests and headless runs install the test
// facility of printer_test.h so that nothing needs a print server.
//
// Asking the print system which printer is its default costs a round trip to the print server,
// and a report run needs the answer at every turn (paper, margins, job). A `PrinterSnapshot`
// held for the length of a run (or of a print setup dialog) makes it one question; outside
// one, every use asks again, so the current printer keeps following the system default.

#include "paginex/paginex_global.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;

namespace pgx {

// A paper or bin the printer offers: its code and its display name.
struct PrinterChoice {
    int code = 0;
    QString name;
    bool operator==(const PrinterChoice &) const = default;
};

// The printer's own current settings (its device defaults); `valid` false when the printer
// could not be asked, in which case the other members hold the callers' fallbacks.
struct PrinterDefaults {
    bool valid = false;
    int paperSize = 1;
    int paperBin = 7;
    int printQuality = -2;
    int colorMode = 2;
};

// Paper size of a platform paper code in twips, portrait; an empty size for an unknown code.
QSizeF paperSizeTwips(int paperCode);
// The platform paper code of a size in twips (either orientation), or 256 when none matches
// within half a millimetre.
int paperCodeOfSize(QSizeF twips);

class PAGINEX_EXPORT Printer {
public:
    virtual ~Printer();

    virtual QString deviceName() const = 0;
    virtual QString port() const = 0;

    // Job settings. Orientation 1 portrait, 2 landscape; colour 1 mono, 2 colour; quality
    // negative = class (-1 draft .. -4 high), positive = dpi; duplex 0 default, 1 simplex,
    // 2 long edge, 3 short edge.
    virtual int orientation() const = 0;
    virtual bool setOrientation(int orientation) = 0;
    virtual int paperSize() const = 0;
    virtual bool setPaperSize(int code) = 0;
    // Paper in the current orientation. Setting a length switches to a user size (code 256).
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual bool setWidth(double twips) = 0;
    virtual bool setHeight(double twips) = 0;
    virtual int paperBin() const = 0;
    virtual bool setPaperBin(int bin) = 0;
    virtual int colorMode() const = 0;
    virtual bool setColorMode(int mode) = 0;
    virtual int printQuality() const = 0;
    virtual bool setPrintQuality(int quality) = 0;
    virtual int duplex() const = 0;
    virtual bool setDuplex(int duplex) = 0;
    virtual int copies() const = 0;
    virtual bool setCopies(int copies) = 0;

    // Resolution and printable area (device pixels, current orientation).
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    virtual int physicalOffsetX() const = 0;
    virtual int physicalOffsetY() const = 0;
    virtual int horzRes() const = 0;
    virtual int vertRes() const = 0;
    double twipsPerPixelX() const { return dpiX() > 0 ? 1440.0 / dpiX() : 0; }
    double twipsPerPixelY() const { return dpiY() > 0 ? 1440.0 / dpiY() : 0; }
    double scaleWidth() const { return horzRes() * twipsPerPixelX(); }
    double scaleHeight() const { return vertRes() * twipsPerPixelY(); }
    // Unprintable borders in twips (0 when the printer reports nothing sensible).
    double borderLeft() const;
    double borderTop() const;
    double borderRight() const;
    double borderBottom() const;

    // Capabilities.
    virtual QList<PrinterChoice> papers() const = 0;
    virtual QList<PrinterChoice> bins() const = 0;
    virtual bool supportsLandscape() const = 0;
    virtual QList<QSize> resolutions() const = 0;
    virtual PrinterDefaults defaults() const = 0;

    // The print job. `beginDoc` opens it with its first page; drawing goes through `painter()`
    // (active only during a job) in device pixels from the printable area's corner. `endDoc`
    // hands the finished job over; false means the job was lost, and the job is over either way.
    virtual bool beginDoc(const QString &title) = 0;
    virtual bool newPage() = 0;
    virtual bool endDoc() = 0;
    virtual void killDoc() = 0;
    virtual bool printing() const = 0;
    virtual QPainter *painter() = 0;
};

// The installed printers and the current one.
class PAGINEX_EXPORT Printers {
public:
    virtual ~Printers();

    virtual int count() const = 0;
    virtual QString deviceName(int index) const = 0;
    virtual QString port(int index) const = 0;
    // The current printer; nullptr only when no printer is installed.
    virtual Printer *current() = 0;
    // Makes installed printer `index` current; false for a bad index.
    virtual bool select(int index) = 0;
    // While true the current printer follows the system default printer.
    virtual bool trackDefault() const = 0;
    virtual void setTrackDefault(bool track) = 0;

    // Index of the printer whose name equals `name` ignoring case, or -1.
    int find(const QString &name) const;
    // Index of the system default printer (0 when the system names none that is installed):
    // asked of the print system once per snapshot, at every call outside one.
    int defaultIndex() const;

protected:
    // The print system's answer for `defaultIndex`.
    virtual int systemDefault() const = 0;

private:
    mutable std::uint64_t m_reading = 0;   // the snapshot `m_default` was read in; 0 none
    mutable int m_default = 0;
};

// While one lives, the process's printer facilities answer from one reading of the print
// system. Snapshots nest: an inner one shares the outer reading unless it asks for a fresh one
// (a print setup dialog shows the system as it is when it opens), which then serves the rest
// of the outer one too. Not for use across threads.
class PAGINEX_EXPORT PrinterSnapshot {
public:
    enum class Reading { Shared, Fresh };
    explicit PrinterSnapshot(Reading reading = Reading::Shared);
    ~PrinterSnapshot();
    PrinterSnapshot(const PrinterSnapshot &) = delete;
    PrinterSnapshot &operator=(const PrinterSnapshot &) = delete;
};

// The process's printer facility: the one installed with `setPrinters`, else the system's
// (or the test facility when the environment variable PAGINEX_PRINTER is "test").
PAGINEX_EXPORT Printers &printers();
PAGINEX_EXPORT void setPrinters(std::unique_ptr<Printers> facility);

} // namespace pgx
