#pragma once
// `paginex run`: runs a report form without windows and saves its pages to a file, or shows the
// run in the preview window.
//
//   paginex run FORM --db FILE.sqlite|postgresql://... --sql "SELECT ..." --out OUT.qpg [--group N=FIELD]...
//   paginex run FORM --records N (--out OUT.qpg | --preview)
//
// With --db/--sql the report walks the query's rows (recordset mode). With --records the host
// supplies N records of generated values through `FormulaCampo` (host-records mode, for
// benchmarks). Group N is keyed by the first data field of its header unless --group names the
// field. Without an installed printer the pages are laid out for the fixed A4 test printer.
// The output is a page file (".qpg" or no extension) or a PDF document (".pdf").
//
// Messages are in Portuguese. Warnings (values of the form that were skipped or corrected,
// columns the fields name but the query lacks) go to `err` and the run goes on. Ctrl+C (SIGINT)
// or SIGTERM stops a run cleanly: no output file and no scratch files stay behind.

#include <QStringList>
#include <QTextStream>

namespace pgx {

// Returns the process exit status: 0 success, 1 failure (the reason on `err`), 2 bad usage,
// 128 + the signal's number after an interrupt.
int ComandoRun(const QStringList &args, QTextStream &out, QTextStream &err);
extern const char *const kUsoRun;

} // namespace pgx
