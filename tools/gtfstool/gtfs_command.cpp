#include "gtfs_command.h"

#include "tool_io.h"

#include "feed/feed_data.h"
#include "feed/feed_error.h"
#include "feed/feed_output.h"
#include "feed/route_mapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace gtfstool {
namespace {

const char kUsage[] =
    "usage: gtfstool list FEED\n"
    "       gtfstool make FEED ROUTE [--direction D] [--trip TRIP_ID] [--number N] [--tape-template FILE] "
    "OUTDIR\n"
    "FEED is a .zip feed or a folder of its .txt files; ROUTE a route_short_name or a route_id.\n";

int usage(QIODevice& err, const QString& problem) {
    return tools::Usage(err, "gtfstool", problem, kUsage);
}

int list(const QStringList& args, QIODevice& out, QIODevice& err) {
    if (args.size() != 1)
        return usage(err, QStringLiteral("list needs one FEED"));
    std::unique_ptr<feed::FeedSource> source = feed::FeedSource::Open(args[0]);
    const feed::Feed f = feed::LoadFeed(*source);
    tools::Say(out,
               QStringLiteral("route_id\tshort_name\tdirection\tlong_name\theadsigns\tstops\tnumber\tmake"));
    for (const feed::RouteDirection& d : feed::ListRoutes(f)) {
        const feed::Route& r = f.routes[static_cast<size_t>(d.route)];
        QString verdict = d.problem.isEmpty()
                              ? (d.number >= 0 ? QStringLiteral("yes") : QStringLiteral("yes, with --number"))
                              : QStringLiteral("no: ") + d.problem;
        tools::Say(out, QStringList{r.id, r.shortName, d.direction, r.longName,
                                    d.headsigns.join(QStringLiteral(" / ")), QString::number(d.stopCount),
                                    d.number >= 0 ? QString::number(d.number) : QStringLiteral("-"), verdict}
                            .replaceInStrings(QStringLiteral("\t"), QStringLiteral(" "))
                            .join(QLatin1Char('\t')));
    }
    return 0;
}

int make(const QStringList& args, QIODevice& out, QIODevice& err) {
    QStringList positional;
    feed::MakeRequest request;
    QString templatePath;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto value = [&](QString& into) {
            if (a.contains(QLatin1Char('='))) {
                into = a.section(QLatin1Char('='), 1);
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        const QString name = a.section(QLatin1Char('='), 0, 0);
        if (name == QLatin1String("--direction") || name == QLatin1String("--trip") ||
            name == QLatin1String("--number") || name == QLatin1String("--tape-template")) {
            QString v;
            if (!value(v))
                return usage(err, QStringLiteral("%1 needs a value").arg(name));
            if (name == QLatin1String("--direction"))
                request.direction = v;
            else if (name == QLatin1String("--trip"))
                request.trip = v;
            else if (name == QLatin1String("--tape-template"))
                templatePath = v;
            else {
                bool ok = false;
                request.number = v.toInt(&ok);
                if (!ok || request.number < 0 || request.number > feed::kMaxRouteNumber)
                    return usage(err, QStringLiteral("--number takes a route number from 0 to %1, not \"%2\"")
                                          .arg(feed::kMaxRouteNumber)
                                          .arg(v));
            }
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usage(err, QStringLiteral("unknown option %1").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() != 3)
        return usage(err, QStringLiteral("make needs FEED, ROUTE and OUTDIR"));
    request.route = positional[1];
    const QString outDir = positional[2];
    if (!templatePath.isEmpty()) {
        QFile t(templatePath);
        if (!t.open(QIODevice::ReadOnly))
            throw feed::FeedError(templatePath, 0, QStringLiteral("cannot read it: %1").arg(t.errorString()));
        request.tape = feed::ParseTapeTemplate(t.read(1 << 20), QFileInfo(templatePath).fileName());
    }

    std::unique_ptr<feed::FeedSource> source = feed::FeedSource::Open(positional[0]);
    feed::LoadOptions options;
    // Only the stop times of the routes ROUTE may name are kept.
    options.wantRoute = [&](const feed::Route& r) {
        return r.id == request.route || r.shortName == request.route;
    };
    const feed::Feed f = feed::LoadFeed(*source, options);
    const feed::MadeRoute made = feed::MakeRoute(f, request);
    for (const QString& w : made.warnings)
        tools::Say(err, QStringLiteral("gtfstool: warning: ") + w);
    if (!QDir().mkpath(outDir))
        throw feed::FeedError(outDir, 0, QStringLiteral("cannot make the folder"));
    feed::WriteMadeRoute(made, {.fares = outDir, .tape = outDir, .readingsFile = true});
    int tickets = 0;
    for (const route::StopRecord& r : made.records)
        tickets = std::max<int>(tickets, r.TicketNumber);
    const feed::Route& r = f.routes[static_cast<size_t>(made.route)];
    tools::Say(
        out, QStringLiteral("%1.hy3: route %2 (%3) to %4, %5 stops, %6 ticket numbers; %7 readings%8")
                 .arg(QString::number(made.number), r.shortName.isEmpty() ? r.longName : r.shortName, r.id,
                      made.headsign, QString::number(made.records.size()), QString::number(tickets),
                      QString::number(made.readings.entries().size()),
                      made.names.isEmpty() ? QString() : QStringLiteral("; stop names in other languages")));
    return 0;
}

} // namespace

int Run(const QStringList& args, QIODevice& out, QIODevice& err) {
    if (args.isEmpty())
        return usage(err, QStringLiteral("no command"));
    const QString command = args.front();
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        out.write(kUsage);
        return 0;
    }
    try {
        if (command == QLatin1String("list"))
            return list(args.mid(1), out, err);
        if (command == QLatin1String("make"))
            return make(args.mid(1), out, err);
    } catch (const feed::FeedError& e) {
        tools::Say(err, e.format());
        return 1;
    }
    return usage(err, QStringLiteral("unknown command \"%1\"").arg(command));
}

} // namespace gtfstool
