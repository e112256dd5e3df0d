// Two measurements in one run, both printed side by side:
//  - the contour filter, its literal form against the task's own, on one core, in
//    megapixels per second at three still sizes;
//  - the frame rate of a flag view in camera mode fed with 1280 x 720 stills by the test
//    camera, with the contour setting off and on, in alternating slices.
//
// Options besides Google Benchmark's own:
//   --frame-seconds=N   seconds of each contour setting (default 10; 0 skips the frame rate)
//   --view=WxH          size of the flag view (default 1280x720)
#include "qtflag.h"
#include "qtrunnablecontour.h"

#include <QApplication>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const QList<QSize> sizes = { QSize(640, 480), QSize(1280, 720), QSize(1920, 1080) };

// Something like a camera still: gradients, overlapping shapes and sensor noise, the same
// picture at every size.
QImage photo(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    quint32 uSeed = 1;
    auto next = [&uSeed](int iRange) {
        uSeed = uSeed * 1664525u + 1013904223u;
        return int((uSeed >> 8) % quint32(iRange));
    };
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(next(360), 80 + next(150), 60 + next(190)));
        const QRectF rect(next(1000) / 1000.0 * size.width(), next(1000) / 1000.0 * size.height(),
                          (0.05 + next(200) / 1000.0) * size.width(), (0.05 + next(200) / 1000.0) * size.height());
        if (i % 2)
            painter.drawEllipse(rect);
        else
            painter.drawRect(rect);
    }
    painter.end();
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < size.width() * 4; ++i)
            if (i % 4 != 3)
                line[i] = uchar(qBound(0, line[i] + next(9) - 4, 255));
    }
    return image;
}

void literal(benchmark::State &state, QImage image)
{
    for (auto _ : state) {
        QImage out = image;
        QtRunnableContour::runLiteral(image, &out, Qt::green, 25, 0, image.height());
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(image.width() * image.height() / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void task(benchmark::State &state, QImage image)
{
    for (auto _ : state) {
        QImage out = image;
        QtRunnableContour contour(image, &out, Qt::green, 25, 0, image.height());
        contour.run();
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(image.width() * image.height() / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Prints as usual and keeps each benchmark's rate (the median when repeated).
class RateReporter : public benchmark::ConsoleReporter
{
public:
    RateReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || !run.counters.count("MP/s"))
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            mRates[run.run_name.function_name] = run.counters.at("MP/s").value;
        }
    }

    double rate(const std::string &sName) const
    {
        const auto it = mRates.find(sName);
        return it == mRates.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> mRates;
};

std::string sizeName(const QSize &size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

void runFilterBenchmarks()
{
    for (const QSize &size : sizes) {
        const QImage image = photo(size);
        benchmark::RegisterBenchmark(("literal/" + sizeName(size)).c_str(), literal, image)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("task/" + sizeName(size)).c_str(), task, image)->Unit(benchmark::kMillisecond);
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nContour filter on one core, RGB32 photo-like still, tolerance 25 (CPU time):\n");
    std::printf("%-12s %14s %14s %14s\n", "still", "literal MP/s", "task MP/s", "task/literal");
    for (const QSize &size : sizes) {
        const double dLiteral = reporter.rate("literal/" + sizeName(size));
        const double dTask = reporter.rate("task/" + sizeName(size));
        if (dLiteral <= 0 || dTask <= 0)
            continue;
        std::printf("%-12s %14.2f %14.2f %13.1fx\n", sizeName(size).c_str(), dLiteral, dTask, dTask / dLiteral);
    }
    std::fflush(stdout);
}

// A flag view whose stills can be counted.
class BenchView : public QtFlag
{
public:
    QCameraImageCapture *imageCapture() const { return pImageCapture.data(); }
};

void spin(int iMilliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(iMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void runFrameRate(int iSeconds, const QSize &viewSize)
{
    qputenv("VEXILO_TESTCAMERA_SIZE", "1280x720");
    QCoreApplication::addLibraryPath(QStringLiteral(VEXILO_TEST_PLUGINS));
    if (QCameraInfo::defaultCamera().deviceName() != QLatin1String("vexilo-test-camera")) {
        std::printf("\nThe test camera is not the default camera; no frame rate measured.\n");
        return;
    }
    // The view's settings file would carry the last run's settings into this one.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini"));

    BenchView view;
    view.resize(viewSize);
    view.setUseCamera(true);
    view.show();
    int iFrames = 0;
    int iStills = 0;
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&iFrames] { ++iFrames; });
    QObject::connect(view.imageCapture(), &QCameraImageCapture::imageCaptured, &view, [&iStills] { ++iStills; });
    spin(2000);

    // Alternating slices, so that a change in the machine's load touches both settings alike.
    const int iSlice = 1000;
    double dFrames[2] = {};
    double dStills[2] = {};
    double dSeconds[2] = {};
    for (int i = 0; i < 2 * qMax(1, iSeconds * 1000 / iSlice); ++i) {
        const int iContour = i % 2;
        view.setContour(iContour);
        spin(100);
        iFrames = 0;
        iStills = 0;
        QElapsedTimer timer;
        timer.start();
        spin(iSlice);
        dSeconds[iContour] += timer.nsecsElapsed() / 1e9;
        dFrames[iContour] += iFrames;
        dStills[iContour] += iStills;
    }

    std::printf("\nFlag view %dx%d in camera mode, 1280x720 stills from the test camera, %.1f s each:\n",
                viewSize.width(), viewSize.height(), dSeconds[0]);
    const char *names[2] = { "contour off", "contour on" };
    for (int k = 0; k < 2; ++k)
        std::printf("%-12s %8.1f frames/s %8.1f stills/s\n", names[k], dFrames[k] / dSeconds[k],
                    dStills[k] / dSeconds[k]);
    const double dRatio = (dFrames[1] / dSeconds[1]) / (dFrames[0] / dSeconds[0]);
    std::printf("contour on keeps %.1f %% of the frame rate with contour off\n", 100.0 * dRatio);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    int iFrameSeconds = 10;
    QSize viewSize(1280, 720);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frame-seconds=", 16) == 0) {
            iFrameSeconds = std::atoi(argv[i] + 16);
        } else if (std::strncmp(argv[i], "--view=", 7) == 0) {
            int w = 0, h = 0;
            if (std::sscanf(argv[i] + 7, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
                viewSize = QSize(w, h);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int iArguments = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&iArguments, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(iArguments, arguments.data()))
        return 1;

    QApplication app(iArguments, arguments.data());
    runFilterBenchmarks();
    if (iFrameSeconds > 0)
        runFrameRate(iFrameSeconds, viewSize);
    benchmark::Shutdown();
    return 0;
}
