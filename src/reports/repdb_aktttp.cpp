// The fixed-asset report data sets: GLAKTTTP, one row per asset in purchase-date order,
// and GLAKTRIN, one row per month of each asset's depreciation schedule.

#include "reports/repdb_aktttp.h"

#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/settings_tables.h"
#include "ledger/assets/depreciation.h"
#include "util/names.h"

// Both tables are created, opened and tagged before the first asset is read. For each asset the
// loop writes one head row, then the month rows, tied to it by the head row's number in AKTTTP_ID.
// Without cut the schedule has no cut-off and no callback runs.
bool REPDB_AKTTTP(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* info, DBBARVIEW* bar,
                  const REPDB_AKTTTPCUTOFF* cut)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    TABLESTRUCTARRAY head =
        REPDB_FIELDS("G_AKTTTP", INITDB_AKTTTP(),
                     {"TGL_BELI", "TGL_JUAL", "TGL_OUT", "DIVISI_ID", "PERKIR_1", "PERKIR_2", "KODE", "NAMA",
                      "BELI_DARI", "JUAL_KPD", "OUT_KET", "NILAI_BELI", "MTD_SUSUT", "NIL_SUSUT", "USIA_SUSUT",
                      "CATATAN"});
    // These three fields are filled from this run, not from the asset record: the row's own number
    // and two end dates out of the computed schedule.
    head.push_back({"ID", "N", 10, 0});
    head.push_back({"AKH_SUSUT", "D", 8, 0});
    head.push_back({"AKH_SUSUT2", "D", 8, 0});
    const TABLESTRUCTARRAY rows = {{"AKTTTP_ID", "N", 10, 0}, {"PERIODE", "C", 6, 0},  {"PERIODE_EX", "C", 20, 0},
                                   {"NILAI", "N", 15, 2},     {"AKUMPENY", "N", 15, 2}, {"SUSUT", "N", 15, 2}};
    REPDBTABLE ta(owner, folder, "GLAKTTTP"), tr(owner, folder, "GLAKTRIN");
    if (!ta.CREATE(head) || !tr.CREATE(rows)) return false;
    if (!ta.OPEN() || !tr.OPEN()) return false;
    if (!ta.TAGS({"ID"}) || !tr.TAGS({"AKTTTP_ID"})) return false;

    WorkArea& a = kvset::need("G_AKTTTP");
    const uint16_t language = owner.LANGUAGE();
    ALIASSELECT sel(a.alias());
    kvset::set_order(a, "TGL_BELI");
    // Counted on the same order the loop walks, so count and total refer to the same rows.
    const uint64_t total = kvset::key_count(a, "TGL_BELI");
    uint64_t count = 0;
    REPDBPOLL poll(owner);
    poll.guard(&a);
    a.goTop();
    // When poll.next() answers false the loop just ends; both tables are still closed below, and
    // the owner's flag decides the answer.
    while (!a.eof() && poll.next()) {
        ++count;
        if (info) REPDB_SHOWPROGRESS(nullptr, info, bar, count, total);
        if (cut && cut->progress) REPDB_SHOWPROGRESS(cut->progress, nullptr, nullptr, count, total);
        const AKTTTPRECORD rec = read_aktttp_record(a);
        // The test is strict: with a cut-off of 31 March, an asset bought that day stays and one
        // bought on 1 April is passed over. It was already counted, so the progress still reaches
        // the total. The skip is needed here because continue bypasses the one at the loop's end,
        // and the same record would come up for ever.
        if (cut && !cut->cutoff.empty() && rec.TGL_BELI > cut->cutoff) {
            a.skip(1);
            continue;
        }
        // The profit/cost centre plays no part in these sets, only in the run's journals.
        const PENYUSUTANAT s = cut ? PENYUSUTANHITUNG(rec, depreciation_lookup(rec), cut->cutoff)
                                   : PENYUSUTANHITUNG(rec, {depreciation_decimals(rec), false});
        const std::string source = "G_AKTTTP #" + std::to_string(a.recno()) + " " + s.CKODE;
        ta.SOURCE(source);
        if (!ta.APPEND(false)) return false;
        // The number comes from the new table, not from the asset table, so assets passed over
        // leave no gaps.
        const int64_t id = ta.AREA()->recno();
        if (!ta.PUTN("ID", id) || !ta.PUTN("DIVISI_ID", int64_t(s.DWDIVISIID)) ||
            !ta.PUTN("PERKIR_1", int64_t(s.DWPERKIR1)) || !ta.PUTN("PERKIR_2", int64_t(s.DWPERKIR2)) ||
            !ta.PUTN("NILAI_BELI", s.FNILAIBELI) || !ta.PUTN("MTD_SUSUT", int64_t(s.WMETODESUSUT)) ||
            !ta.PUTN("NIL_SUSUT", s.FNILAISUSUT) || !ta.PUTN("USIA_SUSUT", int64_t(s.WUSIASUSUT)))
            return false;
        ta.PUTD("TGL_BELI", s.DTANGGALBELI);
        ta.PUTD("TGL_JUAL", s.DTANGGALJUAL);
        ta.PUTD("TGL_OUT", s.DTANGGALOUT);
        ta.PUTC("KODE", s.CKODE);
        ta.PUTC("NAMA", s.CNAMA);
        ta.PUTC("BELI_DARI", s.CBELIDARI);
        ta.PUTC("JUAL_KPD", s.CJUALKEPADA);
        ta.PUTC("OUT_KET", s.COUTKETERANGAN);
        ta.PUTC("CATATAN", s.CCATATAN);
        ta.PUTD("AKH_SUSUT", s.DAKHIRSUSUT);
        ta.PUTD("AKH_SUSUT2", s.DAKHIRSUSUTEX);
        // One index runs through four lists, so ANILAI, AAKUMPENY and APENYUSUTAN must be at least
        // as long as APERIODE. An empty schedule leaves the head row without month rows.
        for (size_t k = 0; k < s.APERIODE.size(); ++k) {
            const std::string& p = s.APERIODE[k];
            tr.SOURCE(source + " " + p);
            if (!tr.APPEND(false) || !tr.PUTN("AKTTTP_ID", id) || !tr.PUTN("NILAI", s.ANILAI[k]) ||
                !tr.PUTN("AKUMPENY", s.AAKUMPENY[k]) || !tr.PUTN("SUSUT", s.APENYUSUTAN[k]))
                return false;
            tr.PUTC("PERIODE", p);
            // The period is year and month in six digits: "202403" gives month 3 and year "2024".
            // The month part must be digits, since std::stoi throws otherwise.
            tr.PUTC("PERIODE_EX", MONTHTEXT(std::stoi(p.substr(4, 2)), false, language) + " " + p.substr(0, 4));
        }
        // Called before the skip, while the asset table is still on this record. A callback that
        // moves the table must put it back, or the walk goes on from the wrong place.
        if (cut && cut->asset) cut->asset(s, a);
        a.skip(1);
    }
    // Both are closed before either answer is tested, so a failed first close does not keep the
    // second from being tried.
    const bool closedA = ta.CLOSE();
    const bool closedR = tr.CLOSE();
    if (!closedA || !closedR) return false;
    return owner.LCONTINUEPROCESS();
}
