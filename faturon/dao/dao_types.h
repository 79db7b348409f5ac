#pragma once
// The engine's published constants: recordset kinds and options, field types and attributes,
// relation attributes, edit modes. Callers pass these numbers exactly as the suite's code does.

#include <cstdint>

namespace faturon::dao {

// Recordset kinds.
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;

// Options of OpenRecordset, Execute and CommitTrans.
constexpr int dbReadOnly = 4;
constexpr int dbFailOnError = 128;
constexpr int dbForceOSFlush = 1;

// Field types.
constexpr int dbBoolean = 1;
constexpr int dbByte = 2;
constexpr int dbInteger = 3;    // 16-bit
constexpr int dbLong = 4;       // 32-bit
constexpr int dbCurrency = 5;
constexpr int dbSingle = 6;
constexpr int dbDouble = 7;
constexpr int dbDate = 8;
constexpr int dbText = 10;      // with a size of 1..255
constexpr int dbMemo = 12;
constexpr int dbTime = 22;

// Field attributes.
constexpr int dbFixedField = 1;
constexpr int dbVariableField = 2;
constexpr int dbAutoIncrField = 16;

// Relation attributes.
constexpr int dbRelationUnique = 1;
constexpr int dbRelationDontEnforce = 2;
constexpr int dbRelationUpdateCascade = 256;
constexpr int dbRelationDeleteCascade = 4096;   // with update cascade: 4352

// Recordset EditMode.
constexpr int dbEditNone = 0;
constexpr int dbEditInProgress = 1;
constexpr int dbEditAdd = 2;

// A record's bookmark: valid only for the recordset (or its clones) that produced it.
using Bookmark = std::int64_t;

} // namespace faturon::dao
