#pragma once

// The monthly social-security forms: BPJS Ketenagakerjaan forms 1b, 2 and 2a and the
// BPJS Kesehatan form. Each keeps the employees its rule selects, writes the company
// header and those employees into the report-tables folder, beside them the wage bases
// the payroll computes the premiums from (JP and health premiums are computed on bases
// capped by the wage caps in force), and prints its fixed template.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"
#include "payroll/pph21_rules.h"
#include "payroll/repdb_karyaw.h"
#include "reports/repdb_common.h"

class _PUSHBUTTON;
class STARTSHELLWINDOW;
class WINPROCESS;
class WorkArea;

namespace payroll {

enum class BpjsForm { F1B, F2, F2A, KESEHATAN };

// What a form's rule reads of an employee (the bases unscrambled; ASTP nullopt when
// its field is empty).
struct BpjsFacts {
    Date masuk, keluar;
    Money ast = 0;
    std::optional<Money> astp;
    Money bpj = 0;
};
BpjsFacts bpjs_facts_from(WorkArea& karyaw);
// The rule of a form; months as YYYYMM.
bool bpjs_form_keeps(BpjsForm form, const BpjsFacts& f, int activeYm, int previousYm);
// The wage base of the month before the active one, which form 1b reports for a leaver:
// the copy the month close keeps, or, while no close has kept one (a data set begun in
// the active month), the base itself, which nobody changes after the last day.
Money bpjs_last_base(const BpjsFacts& f);

// The template printed ("\Form Jamsostek 2 (ada JPK).rpt" before 2014), the template
// set up, and the title.
std::string bpjs_form_template(BpjsForm form, int year);
std::string bpjs_form_setup_name(BpjsForm form);
std::string bpjs_form_title(BpjsForm form);

// An employee a form keeps, with the stored bases, the base of the month before and
// what the contributions depend on besides (health-care option, extra JPK, discount).
struct BpjsKept {
    int64_t id = 0;
    Money basicJp = 0, basicBpj = 0;
    Money lastBase = 0;
    Money basicAst = 0, basicJpk = 0, astekJpk = 0;
    int stsJpk = 0;
    bool discBpjs = false;
};

// The owner of a form's writers: keeps the employees of its form and remembers the
// bases of each one kept for GLKARCAP.
class BPJSFORMOWNER : public REPDBOWNER, public KARYAWPRECHECK {
public:
    BPJSFORMOWNER(BpjsForm form, int activeYm, int previousYm) : form_(form), active_(activeYm), previous_(previousYm) {}
    bool LCONTINUEPROCESS() const override { return continue_ ? continue_() : true; }
    OBJECT* MESSAGEOWNER() const override { return messageOwner; }
    void PROCESSPENDING() override { REPDB_PROCESSEVENTS(); }
    bool PRECHECKKARYAWAN(WorkArea& karyaw) override;

    using Kept = BpjsKept;
    const std::vector<Kept>& kept() const { return kept_; }
    std::function<bool()> continue_;
    OBJECT* messageOwner = nullptr;

private:
    BpjsForm form_;
    int active_, previous_;
    std::vector<Kept> kept_;
};

TABLESTRUCTARRAY repdb_karcap_structure();
// GLKARCAP (tag KARYAW_ID): per employee kept, the stored JP and health bases, the caps
// in force in the active month, the capped bases the premiums are computed on, the base
// of the month before (BASIC_ASTL, the last wage of form 1b) and the month's
// contributions as the payroll computes them (JKK, JKM, JHT, JPK, JP, BPJS_1 the
// company's and BPJS_2 the employee's health premium).
bool REPDB_KARCAP(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& s,
                  const std::vector<BpjsKept>& kept);
// Erases the sets that hold wage bases, GLKARYAW and GLKARCAP, from the folder (with its
// backslash).
void BPJSFORMREMOVE(const std::string& folder);
// The form's data sets: GLKONTRO, GLDIVISI, GLMAUANG, GLKARYAW of the kept employees
// and GLKARCAP.
bool BPJSFORMWRITE(BPJSFORMOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                   DBTEXTVIEW* info2, DBBARVIEW* bar, const PayrollSettings& s);

// The print dialog of a form: Print Setup, Print and Close.
class WINBPJSFORM : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBPJSFORM)
public:
    WINBPJSFORM(WINDOW* owner, BpjsForm form);
    void INIT() override;
    void BUTTONSETUP();
    // Writes the data sets under a progress window with Cancel; after a complete run
    // the dialog closes and the form is printed with the shell as owner.
    void BUTTONCETAK();
    BpjsForm FORM() const { return form_; }

    _PUSHBUTTON* OCCBUTTONSETUP = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

private:
    BpjsForm form_;
};

// Registers PAJAK_JAMSOSTEK1B, PAJAK_JAMSOSTEK2, PAJAK_JAMSOSTEK2A and PAJAK_BPJS.
void bpjsforms_register();

}  // namespace payroll
