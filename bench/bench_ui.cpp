// SPDX-License-Identifier: MIT
// The user-visible path, offscreen: start-up until the main window is shown,
// and choosing the K7RA 50 MHz oscillator until the bus list holds its 11607
// entries, beside an empty Qt window and the literal search.

#include "k7/reference/literal_search.h"
#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/app_frame.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/main_window.h"
#include "k7/ui/message_presenter.h"
#include "k7/ui_support/recording_presenter.h"
#include "ratios.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

namespace {

// Offscreen, and with a runtime directory so Qt does not warn on every
// start; the probe processes inherit both.
void PrepareEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
}

void EnsureApplication() {
    // Never destroyed: Qt's own statics may go first at exit.
    static k7::ui::K7Application* app = [] {
        PrepareEnvironment();
        static int argc = 1;
        static char name[] = "k7bench";
        static char* argv[] = {name, nullptr};
        return new k7::ui::K7Application(argc, argv);
    }();
    (void)app;
}

// Each start-up reads myosc.cfg from the working directory: give it one,
// of `customValues` values or, for a negative count, a sparse file of that
// many bytes.
class WorkingDirectory {
public:
    explicit WorkingDirectory(qsizetype customValues) {
        QFile file(dir_.filePath("myosc.cfg"));
        if (customValues < 0 && file.open(QIODevice::WriteOnly)) {
            file.resize(-customValues);
        }
        if (customValues > 0 && file.open(QIODevice::WriteOnly)) {
            std::vector<float> values(static_cast<std::size_t>(customValues));
            for (std::size_t i = 0; i < values.size(); ++i) {
                values[i] = 2.0f + static_cast<float>(i % 4800) * 0.01f;
            }
            file.write(reinterpret_cast<const char*>(values.data()),
                       static_cast<qint64>(values.size() * sizeof(float)));
        }
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~WorkingDirectory() { QDir::setCurrent(previous_); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The start-up steps of the calculator, up to the main window shown.
struct Calculator {
    explicit Calculator(k7::ui::MessagePresenter& presenter) : windows(presenter) {
        windows.main.move(100, 100);
        windows.main.show();
        QApplication::processEvents();
    }
    k7::ui::CalculatorWindows windows;
};

// A whole process start: the application object, the window shown and its
// first events handled, then exit. The benchmark program runs itself in probe
// mode so that both kinds of start share everything but the window.
int StartupProbe(const char* kind) {
    PrepareEnvironment();
    int argc = 1;
    char name[] = "k7bench";
    char* argv[] = {name, nullptr};
    k7::ui::K7Application app(argc, argv);
    if (std::string_view(kind) == "empty") {
        QWidget w;
        w.show();
        QApplication::processEvents();
        return 0;
    }
    k7test::RecordingPresenter presenter;
    app.SetPresenter(&presenter);
    const Calculator calculator(presenter);
    return 0;
}

void ProcessStart(benchmark::State& st, const char* kind) {
    EnsureApplication();
    const WorkingDirectory wd(0);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList args{QStringLiteral("--startup-probe=") + QLatin1String(kind)};
    for (auto _ : st) {
        if (QProcess::execute(self, args) != 0) {
            st.SkipWithError("the probe process failed");
            break;
        }
    }
}

void EmptyWindow(benchmark::State& st) {
    EnsureApplication();
    for (auto _ : st) {
        QWidget w;
        w.show();
        QApplication::processEvents();
    }
}

void StartUp(benchmark::State& st) {
    EnsureApplication();
    const WorkingDirectory wd(st.range(0));
    k7test::RecordingPresenter presenter;
    for (auto _ : st) {
        const Calculator calculator(presenter);
    }
}

void ChooseOscillator(benchmark::State& st) {
    EnsureApplication();
    const WorkingDirectory wd(0);
    k7test::RecordingPresenter presenter;
    k7::ui::MainWindow main(presenter);
    main.show();
    auto* crystals = main.findChild<QComboBox*>("oscillatorList");
    auto* bus = main.findChild<QComboBox*>("busList");
    const int fifty = crystals->findText("50.0000");
    const int four = crystals->findText("4.0000");
    for (auto _ : st) {
        main.SelectOscillator(fifty);
        if (bus->count() != 11607) {
            st.SkipWithError("the bus list does not hold 11607 entries");
            break;
        }
        st.PauseTiming();
        main.SelectOscillator(four); // the next choice replaces a full list, as a user's would
        st.ResumeTiming();
    }
}

void LiteralSearchK7ra50(benchmark::State& st) {
    const auto prof = k7::ProfileFor(k7::kK7RA);
    auto lit = std::make_unique<k7::reference::LiteralSearch>();
    for (auto _ : st) {
        lit->Run(prof, 50.0f, false);
        benchmark::DoNotOptimize(lit->busChoices.data());
    }
}

const bool kRegistered = [] {
    k7bench::SetStartupProbe(StartupProbe);
    benchmark::RegisterBenchmark("ui/process/empty_window", ProcessStart, "empty")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ui/process/calculator", ProcessStart, "main")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ui/empty_window", EmptyWindow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ui/startup", StartUp)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ui/startup_1M_custom_values", StartUp)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ui/startup_1GiB_sparse_file", StartUp)
        ->Arg(-(qsizetype{1} << 30))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ui/choose_oscillator/K7RA/50", ChooseOscillator)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ui/literal_search/K7RA/50", LiteralSearchK7ra50)
        ->Unit(benchmark::kMillisecond);
    k7bench::AddRatio({"oscillator choice in the window vs literal search, K7RA/50",
                       "ui/literal_search/K7RA/50", "ui/choose_oscillator/K7RA/50", 5.0});
    k7bench::AddRatio({"start-up: empty vs 1 GiB sparse myosc.cfg (at least 0.67x)", "ui/startup/0",
                       "ui/startup_1GiB_sparse_file/-1073741824", 1.0 / 1.5});
    k7bench::AddRatio({"process start: empty window vs calculator (at least 0.5x)",
                       "ui/process/empty_window/real_time", "ui/process/calculator/real_time",
                       0.5});
    return true;
}();

} // namespace
