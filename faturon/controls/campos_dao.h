#pragma once
// Descriptors from the data layer's field collections (a recordset's or a table definition's).

#include "faturon/controls/campos.h"
#include "faturon/dao/dao_collection.h"
#include "faturon/dao/dao_field.h"

namespace faturon {

inline void CarregaCampos(const dao::Collection<dao::Field> &Fields, cls_Campos &RegCampos)
{
    std::vector<DefinicaoCampo> defs;
    defs.reserve(std::size_t(Fields.Count()));
    for (const dao::Field &f : Fields)
        defs.push_back({f.Name(), f.Type(), f.Size()});
    CarregaCampos(defs, RegCampos);
}

} // namespace faturon
