#pragma once
// Shared fixture of the model tests: a test printer facility (A4, 600 dpi, 6.35 mm borders)
// installed for every test, and a host form at design time.

#include "paginex/model/formulario.h"
#include "paginex/model/motor.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/platform/printer_test.h"

#include <gtest/gtest.h>

#include <memory>

class ModeloTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        pgx::setPrinters(std::make_unique<pgx::TestPrinters>());
        form = std::make_unique<pgx::Formulario>();
        form->setObjectName(QStringLiteral("rlt_Teste"));
        form->setLarguraTwips(12000);
    }
    void TearDown() override { form.reset(); }

    pgx::ReportMain *relatorio(const QString &nome = QStringLiteral("Relatorio"))
    {
        return form->adiciona<pgx::ReportMain>(nome);
    }
    pgx::ReportSection *secao(const QString &nome, pgx::TSecao tipo)
    {
        auto *s = form->adiciona<pgx::ReportSection>(nome);
        s->setTipo(tipo);
        return s;
    }

    std::unique_ptr<pgx::Formulario> form;
};

// Puts an engine (or none) in the report control's place for one test, and the library's own
// back at the end, so that later tests run through the real engine.
class MotorTrocado {
public:
    explicit MotorTrocado(pgx::FabricaMotor fabrica) : m_anterior(pgx::MotorRegistrado())
    {
        pgx::RegistraMotor(std::move(fabrica));
    }
    ~MotorTrocado() { pgx::RegistraMotor(m_anterior); }

private:
    pgx::FabricaMotor m_anterior;
};

inline constexpr double kTwipsPorMm = 1440.0 / 25.4;
