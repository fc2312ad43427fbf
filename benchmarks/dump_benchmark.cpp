// The dump's fill in the character mode (6112 cells, a pending-event call per row) through the
// real Qt grid, against formatting the same cells into strings alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_data.h"
#include "dialogs/dump_dialog.h"
#include "formats/save_data_file.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "support/named.h"
#include "text/format_text.h"

namespace {

const kova::demo::Files& Demo() {
    static const kova::demo::Files files =
        kova::demo::WriteFiles(std::filesystem::temp_directory_path() / "kova-benchmark");
    return files;
}

// The floor: the cell texts of one fill, and nothing shown.
void BM_DumpCellsFormattedAlone(benchmark::State& state) {
    kova::SaveRun run;
    kova::CharRecord record;
    kova::ReadSlot(run, Demo().save, 0, record);
    std::vector<std::string> cells(17 * 383);
    for (auto _ : state) {
        for (int c = 1; c <= 16; ++c) cells[static_cast<std::size_t>(c)] = kova::FormatText("+%0.01x", {c - 1});
        for (int r = 1; r <= kova::DumpDialog::DataRows; ++r) {
            cells[static_cast<std::size_t>(17 * r)] = kova::FormatText("%0.04x", {16 * (r - 1)});
            for (int c = 1; c <= 16; ++c) {
                std::size_t at = static_cast<std::size_t>(16 * (r - 1) + (c - 1));
                cells[static_cast<std::size_t>(17 * r + c)] =
                    at < record.Size ? kova::FormatText("%0.02x", {static_cast<std::int32_t>(record.bytes()[at])}) : "";
            }
        }
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_DumpCellsFormattedAlone)->Unit(benchmark::kMillisecond);

// The whole fill of the visible dialog: the model's cells, the grid view kept in step, and
// the events handled after each row.
void BM_DumpFillThroughTheQtGrid(benchmark::State& state) {
    kova::AppState app;
    kova::qt::QtDesktop desktop;
    kova::MainWindow form(app, desktop, {Demo().save});
    desktop.FormCreated(form);
    form.Show();
    form.ShowPage(0);  // the character mode
    kova::test::Named<kova::ui::Button>(form, "BBDump").userClick();
    kova::DumpDialog& dump = form.dialogs().Dump();
    QApplication::processEvents();
    for (auto _ : state) dump.FormShow();
}
BENCHMARK(BM_DumpFillThroughTheQtGrid)->Unit(benchmark::kMillisecond);

}  // namespace
