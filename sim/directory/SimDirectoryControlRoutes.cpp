/*
 * Installs the directory simulator's control endpoints on an HTTP server. Each POST reads its
 * query parameters, then arms a fault on the given SimDirectoryServer or changes one of its lines.
 * It answers through SimControlRoutes::answer with an empty message on success or a short reason
 * otherwise. The handlers capture the directory by reference, so it must outlive the server's
 * handling of requests.
 */
#include "sim/directory/SimDirectoryControlRoutes.h"

#include <httplib.h>

#include "sim/core/SimControlRoutes.h"
#include "sim/directory/SimDirectoryServer.h"

namespace {
// An absent or non-numeric count makes std::stoi throw, and this returns -1, which callers treat
// as missing. A leading number is enough: "3x" gives 3.
int count(const httplib::Request& request) {
    try {
        return std::stoi(request.get_param_value("count"));
    } catch (const std::exception&) {
        return -1;
    }
}

std::string setLine(const httplib::Request& request, SimDirectoryServer& directory) {
    const std::string index = request.get_param_value("line");
    // Only the exact strings "0" and "1" pick a line. Anything else, an absent parameter included,
    // is refused before the server is touched.
    if (index != "0" && index != "1") {
        return "unknown line";
    }
    SimHttpLine& line = directory.line(index == "0" ? 0 : 1);
    const std::string state = request.get_param_value("state");
    if (state == "refuse") {
        line.refuse();
        return {};
    }
    if (state == "normal") {
        // A line that cannot listen again is reported rather than ignored.
        return line.resume() ? std::string() : "cannot listen";
    }
    return "unknown state";
}
}  // namespace

void SimDirectoryControlRoutes::install(httplib::Server& server, SimDirectoryServer& directory) {
    server.Post("/control/directory/fail",
                [&directory](const httplib::Request& request, httplib::Response& response) {
                    const int n = count(request);
                    if (n < 0) {
                        return SimControlRoutes::answer(response, "count missing");
                    }
                    directory.failNext(n);
                    SimControlRoutes::answer(response, {});
                });
    server.Post("/control/directory/code",
                [&directory](const httplib::Request& request, httplib::Response& response) {
                    const int n = count(request);
                    const std::string code = request.get_param_value("code");
                    if (n < 0 || code.empty()) {
                        return SimControlRoutes::answer(response, "count or code missing");
                    }
                    directory.answerCodeNext(n, code);
                    SimControlRoutes::answer(response, {});
                });
    server.Post("/control/directory/line",
                [&directory](const httplib::Request& request, httplib::Response& response) {
                    SimControlRoutes::answer(response, setLine(request, directory));
                });
}
