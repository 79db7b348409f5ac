/*
 * Tests the printer layer against TestPrinter, an in-memory printer built from a TestPrinterSpec,
 * and TestPrinters, a list of them. Paper codes map to sizes in twips and back. Setters refuse
 * what the spec does not offer and keep the old value. A document job records each page it draws.
 * The list follows the system default until a printer is picked, and PrinterSnapshot limits how
 * often that default is asked for.
 */
#include "paginex/platform/printer.h"
#include "paginex/platform/printer_test.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pgx;

namespace {
// Twips per millimetre: 1440 per inch over 25.4 mm per inch, about 56.69.
constexpr double kMm = 1440.0 / 25.4;
}

TEST(PaperCodes, PlatformCodesGiveTheirSizes)
{
    struct Case { int code; double wMm; double hMm; };
    const Case cases[] = {{9, 210, 297}, {8, 297, 420}, {11, 148, 210}, {1, 215.9, 279.4},
                          {5, 215.9, 355.6}, {7, 184.15, 266.7}};
    for (const Case &c : cases) {
        const QSizeF size = paperSizeTwips(c.code);
        EXPECT_NEAR(size.width(), c.wMm * kMm, 1) << c.code;
        EXPECT_NEAR(size.height(), c.hMm * kMm, 1) << c.code;
        EXPECT_EQ(paperCodeOfSize(size), c.code);
        // Lookup by size accepts the size in either orientation.
        EXPECT_EQ(paperCodeOfSize(size.transposed()), c.code);
    }
    EXPECT_TRUE(paperSizeTwips(256).isEmpty());
    EXPECT_TRUE(paperSizeTwips(0).isEmpty());
    EXPECT_TRUE(paperSizeTwips(-4).isEmpty());
    // A size that matches no code gives 256, the same code a user size takes below.
    EXPECT_EQ(paperCodeOfSize({12000, 18000}), 256);
}

TEST(TestPrinter, A4At600DpiWithKnownBorders)
{
    TestPrinter p;
    EXPECT_EQ(p.paperSize(), 9);
    EXPECT_EQ(p.orientation(), 1);
    EXPECT_NEAR(p.width(), 210 * kMm, 0.01);
    EXPECT_NEAR(p.height(), 297 * kMm, 0.01);
    // 1440 twips per inch at 600 dpi gives 2.4 twips per pixel.
    EXPECT_DOUBLE_EQ(p.twipsPerPixelX(), 2.4);
    // 150 pixels times 2.4 is 360 twips, which is 6.35 mm.
    EXPECT_EQ(p.physicalOffsetX(), 150);
    EXPECT_EQ(p.physicalOffsetY(), 150);
    EXPECT_NEAR(p.borderLeft(), 6.35 * kMm, 0.01);
    EXPECT_NEAR(p.borderTop(), 6.35 * kMm, 0.01);
    // Whole device pixels: the right and bottom borders are within one pixel of 6.35 mm.
    EXPECT_NEAR(p.borderRight(), 6.35 * kMm, 2.4);
    EXPECT_NEAR(p.borderBottom(), 6.35 * kMm, 2.4);
    // scaleWidth is the width left between the left and right borders.
    EXPECT_NEAR(p.scaleWidth() + p.borderLeft() + p.borderRight(), p.width(), 1e-6);
}

TEST(TestPrinter, LandscapeSwapsPaperAndBorders)
{
    TestPrinterSpec spec;
    spec.borderLeft = 100;
    spec.borderTop = 50;
    TestPrinter p(spec);
    ASSERT_TRUE(p.setOrientation(2));
    EXPECT_NEAR(p.width(), 297 * kMm, 0.01);
    EXPECT_NEAR(p.height(), 210 * kMm, 0.01);
    // The offsets follow the turned page: X now takes the spec's top border of 50.
    EXPECT_EQ(p.physicalOffsetX(), 50);
    EXPECT_EQ(p.physicalOffsetY(), 150);
    // 3 is neither portrait (1) nor landscape (2) and is refused.
    EXPECT_FALSE(p.setOrientation(3));
    spec.landscape = false;
    TestPrinter portraitOnly(spec);
    // A spec without landscape refuses it and stays in portrait.
    EXPECT_FALSE(portraitOnly.setOrientation(2));
    EXPECT_EQ(portraitOnly.orientation(), 1);
}

TEST(TestPrinter, RefusedSettingsKeepTheOldValue)
{
    TestPrinter p;
    EXPECT_FALSE(p.setPaperSize(20));   // not offered
    EXPECT_EQ(p.paperSize(), 9);
    EXPECT_TRUE(p.setPaperSize(1));
    EXPECT_FALSE(p.setPaperBin(3));
    EXPECT_EQ(p.paperBin(), 7);
    EXPECT_FALSE(p.setCopies(0));
    EXPECT_EQ(p.copies(), 1);
    EXPECT_FALSE(p.setColorMode(0));
    // A negative width and a NaN width are both refused.
    EXPECT_FALSE(p.setWidth(-5));
    EXPECT_FALSE(p.setWidth(std::nan("")));
    EXPECT_EQ(p.paperSize(), 1);
}

TEST(TestPrinter, UserSizeFollowsOrientation)
{
    TestPrinter p;
    ASSERT_TRUE(p.setWidth(12000));
    ASSERT_TRUE(p.setHeight(18000));
    // Setting a width and a height switches the paper to the user-size code 256.
    EXPECT_EQ(p.paperSize(), 256);
    EXPECT_DOUBLE_EQ(p.width(), 12000);
    EXPECT_DOUBLE_EQ(p.height(), 18000);
    p.setOrientation(2);
    // Landscape swaps the user size as well.
    EXPECT_DOUBLE_EQ(p.width(), 18000);
    EXPECT_DOUBLE_EQ(p.height(), 12000);
    TestPrinterSpec fixed;
    fixed.userSizes = false;
    TestPrinter noUser(fixed);
    // With userSizes off the width is refused, and the paper stays code 9.
    EXPECT_FALSE(noUser.setWidth(12000));
    EXPECT_EQ(noUser.paperSize(), 9);
}

TEST(TestPrinter, JobRecordsPagesAndCanBeKilled)
{
    TestPrinter p;
    EXPECT_EQ(p.painter(), nullptr);
    ASSERT_TRUE(p.beginDoc("Relatório"));
    // A second beginDoc during a running job is refused.
    EXPECT_FALSE(p.beginDoc("again"));
    ASSERT_NE(p.painter(), nullptr);
    p.painter()->drawLine(0, 0, 100, 100);
    ASSERT_TRUE(p.newPage());
    p.painter()->drawRect(10, 10, 50, 50);
    ASSERT_TRUE(p.endDoc());
    EXPECT_TRUE(p.finished());
    // Two pages: the one begun by beginDoc plus the one from newPage.
    EXPECT_EQ(p.pages().size(), 2u);
    EXPECT_EQ(p.jobTitle(), "Relatório");
    EXPECT_FALSE(p.pages()[1].isNull());

    ASSERT_TRUE(p.beginDoc("x"));
    p.killDoc();
    EXPECT_TRUE(p.killed());
    EXPECT_FALSE(p.printing());
    // killDoc ends the job and drops what was drawn, so newPage then has no job to add to.
    EXPECT_TRUE(p.pages().empty());
    EXPECT_FALSE(p.newPage());
}

TEST(TestPrinters, SelectionAndDefaultTracking)
{
    TestPrinterSpec second;
    second.name = "Laser";
    TestPrinters list({TestPrinterSpec{}, second});
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.trackDefault());
    EXPECT_EQ(list.current()->deviceName(), "Paginex Test Printer");
    // find ignores case but needs the whole name; -1 means not found.
    EXPECT_EQ(list.find("LASER"), 1);
    EXPECT_EQ(list.find("Lase"), -1);
    ASSERT_TRUE(list.select(1));
    // An explicit select stops default tracking; turning tracking back on returns to the default,
    // which is the first printer here.
    EXPECT_FALSE(list.trackDefault());
    EXPECT_EQ(list.current()->deviceName(), "Laser");
    list.setTrackDefault(true);
    EXPECT_EQ(list.current()->deviceName(), "Paginex Test Printer");
    // Index 2 is past the two printers.
    EXPECT_FALSE(list.select(2));

    TestPrinters none(QList<TestPrinterSpec>{});
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.current(), nullptr);
    EXPECT_EQ(none.deviceName(0), QString());
}

TEST(Printers, InstalledFacilityIsTheProcessOne)
{
    // The installed list replaces the process-wide one that printers() reads; a default-built
    // TestPrinters holds a single printer on code 9.
    setPrinters(std::make_unique<TestPrinters>());
    EXPECT_EQ(printers().count(), 1);
    EXPECT_EQ(printers().current()->paperSize(), 9);
}

// The system default is asked at every use outside a snapshot and once inside one; a fresh
// snapshot re-reads it for the rest of the outer one, and a change made between snapshots is
// followed.
TEST(PrinterSnapshot, AsksForTheSystemDefaultOncePerReading)
{
    TestPrinterSpec second;
    second.name = "Laser";
    TestPrinters list({TestPrinterSpec{}, second});
    // Counts how often the system default is asked for across `uses` calls of current().
    const auto asks = [&list](int uses) {
        const int before = list.defaultQueries();
        for (int i = 0; i < uses; ++i)
            list.current();
        return list.defaultQueries() - before;
    };
    EXPECT_EQ(asks(3), 3);
    {
        const PrinterSnapshot run;
        EXPECT_EQ(asks(5), 1);
        list.setSystemDefault(1);   // changed under the run: not seen before the next reading
        EXPECT_EQ(list.current()->deviceName(), "Paginex Test Printer");
        {
            const PrinterSnapshot nested;
            // A nested snapshot reuses the outer reading and asks nothing.
            EXPECT_EQ(asks(2), 0);
        }
        {
            const PrinterSnapshot dialog(PrinterSnapshot::Reading::Fresh);
            // A Fresh snapshot asks once and sees the default that was changed above.
            EXPECT_EQ(asks(2), 1);
            EXPECT_EQ(list.current()->deviceName(), "Laser");
        }
        EXPECT_EQ(asks(2), 0);   // the dialog's reading serves the rest of the run
        list.setTrackDefault(false);
        EXPECT_EQ(list.current()->deviceName(), "Laser");
        list.setTrackDefault(true);
    }
    list.setSystemDefault(0);
    {
        const PrinterSnapshot nextRun;
        EXPECT_EQ(asks(4), 1);
        EXPECT_EQ(list.current()->deviceName(), "Paginex Test Printer");
    }
    EXPECT_EQ(asks(2), 2);
}
