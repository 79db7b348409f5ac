#pragma once
// The data-access layer in one include.
#include "faturon/startup/dao_database.h"
#include "faturon/startup/dao_engine.h"
#include "faturon/startup/dao_error.h"
#include "faturon/startup/dao_field.h"
#include "faturon/startup/dao_recordset.h"
#include "faturon/startup/dao_relation.h"
#include "faturon/startup/dao_tabledef.h"
#include "faturon/startup/dao_types.h"
