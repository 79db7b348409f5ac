#pragma once
// The data-access layer in one include.
#include "faturon/dao/dao_copia.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_engine.h"
#include "faturon/dao/dao_error.h"
#include "faturon/dao/dao_field.h"
#include "faturon/dao/dao_recordset.h"
#include "faturon/dao/dao_relation.h"
#include "faturon/dao/dao_sqltexto.h"
#include "faturon/dao/dao_tabledef.h"
#include "faturon/dao/dao_types.h"
