// The window "一覧表" over a save with all 256 slots occupied, through the real Qt grid
// offscreen: reading the save alone, Ctrl+L until the window is painted, and a heading's click
// (the sort of 256 rows) until the grid is painted again, against the sort of the model alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <vector>

#include "demo_data.h"
#include "dialogs/table_dialog.h"
#include "main_window/main_window.h"
#include "qt/form_view.h"
#include "qt/qt_desktop.h"

namespace {

const kova::demo::Files& Full() {
    static const kova::demo::Files files = kova::demo::WriteFiles(
        std::filesystem::temp_directory_path() / "kova-table-benchmark", kova::demo::Occupancy::EverySlot);
    return files;
}

// What the table's every showing reads: the floor the window's figure is measured above.
void BM_TableReadSave(benchmark::State& state) {
    kova::SaveDocument document;
    document.Open(Full().save);
    std::vector<kova::SlotRecord> records;
    for (auto _ : state) document.ReadOccupiedRecords(records);
    state.counters["rows"] = static_cast<double>(records.size());
}
BENCHMARK(BM_TableReadSave)->Unit(benchmark::kMillisecond);

struct Run {
    Run() : form(app, desktop, {Full().save}) {
        desktop.FormCreated(form);
        form.Show();
        QApplication::processEvents();
    }
    kova::TableDialog& Table() { return *form.dialogs().TableIfMade(); }
    void Paint() {
        kova::qt::FormView* view = desktop.ViewOf(Table());
        QApplication::processEvents();
        view->repaint();
    }
    kova::AppState app;
    kova::qt::QtDesktop desktop;
    kova::MainWindow form;
};

// Ctrl+L with the window hidden: the read, the grid's 257 rows and the window painted. The
// first showing also makes the window and its widgets.
void BM_TableCtrlLToPainted(benchmark::State& state) {
    Run run;
    for (auto _ : state) {
        run.form.userKeyDown(nullptr, 'L', {.ctrl = true});
        run.Paint();
        state.PauseTiming();
        run.Table().Hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableCtrlLToPainted)->Unit(benchmark::kMillisecond);

// A heading's click, by name and by gold in turn, until the grid is painted again.
void BM_TableHeadingClickToPainted(benchmark::State& state) {
    Run run;
    run.form.userKeyDown(nullptr, 'L', {.ctrl = true});
    run.Paint();
    int column = 1;
    for (auto _ : state) {
        run.Table().SGTableFixedCellClick(column, 0);
        run.Paint();
        column = column == 1 ? 5 : 1;
    }
    state.counters["rows"] = run.Table().table().RowCount();
}
BENCHMARK(BM_TableHeadingClickToPainted)->Unit(benchmark::kMillisecond);

// The sort of the 256 rows alone.
void BM_TableSortModel(benchmark::State& state) {
    kova::SaveDocument document;
    document.Open(Full().save);
    std::vector<kova::SlotRecord> records;
    document.ReadOccupiedRecords(records);
    kova::CharTable table;
    table.SetRecords(records);
    int column = 1;
    for (auto _ : state) {
        table.ClickHeading(column);
        column = column == 1 ? 5 : 1;
        benchmark::DoNotOptimize(table.Rows().data());
    }
}
BENCHMARK(BM_TableSortModel)->Unit(benchmark::kMicrosecond);

}  // namespace
