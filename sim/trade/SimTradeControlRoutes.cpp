/*
 * Installs the simulator's control HTTP routes for its trade servers. Most routes pick a
 * SimTradeServer by the jys and env parameters and answer "unknown environment" when none matches.
 * Otherwise they drive that server's ledger, lines, beat swap or scripted replies, while GET
 * routes report state as JSON or plain text. Numeric parameters go through decimal, and most
 * routes fall back to a default with value_or when one is absent or unparsed. Replies go through
 * SimControlRoutes::answer with an empty message on success and a short reason otherwise.
 */
#include "sim/trade/SimTradeControlRoutes.h"

#include <httplib.h>

#include <cmath>
#include <functional>

#include "sim/core/SimControlRoutes.h"
#include "sim/core/SimExchange.h"

namespace {
using Request = httplib::Request;
using Response = httplib::Response;

// An absent parameter gives nullopt without calling simNumber; otherwise the result is whatever
// simNumber makes of the text.
std::optional<double> decimal(const Request& request, const char* name) {
    return request.has_param(name) ? simNumber(request.get_param_value(name)) : std::nullopt;
}

// Null when no server matches the jys/env pair, so every caller checks before use.
SimTradeServer* target(const Request& request, SimExchange& exchange) {
    return exchange.trade().server(request.get_param_value("jys"), request.get_param_value("env"));
}

std::string setLine(const Request& request, SimTradeServer& server) {
    auto line = decimal(request, "line");
    if (!line || *line < 0 || *line >= static_cast<double>(server.lineCount())) {
        return "unknown line";
    }
    SimHttpLine& chosen = server.line(static_cast<size_t>(*line));
    const std::string state = request.get_param_value("state");
    if (state == "refuse") {
        chosen.refuse();
    } else if (state == "late") {
        // "late" without delayMs delays the line by 11000 ms.
        chosen.setDelayMs(static_cast<int>(decimal(request, "delayMs").value_or(11000)));
    } else if (state == "normal") {
        chosen.setDelayMs(0);
        // The delay is already reset to 0 even when resume fails and "cannot listen" is returned.
        return chosen.resume() ? "" : "cannot listen";
    } else {
        return "unknown state";
    }
    return {};
}

std::string movePrice(const Request& request, SimExchange& exchange, SimTradeServer& server) {
    // The commodity name is mapped to the quote side's id, and an unknown name or a missing delta
    // returns before any price moves.
    auto id = server.ledger().quoteId(request.get_param_value("commodity"));
    auto delta = decimal(request, "delta");
    if (!id || !delta) {
        return "unknown commodity or delta";
    }
    // The delta is rounded half away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    exchange.market().movePrice(server.environment().quoteServer, *id, std::llround(*delta));
    return {};
}

// "ended-session requests N", then the latest of them by environment and name.
std::string endedSessionLine(SimTradeService& trade) {
    int count = 0;
    std::string latest;
    // Counts are summed over every server. For example, two servers with 2 and 1 requests give
    // "ended-session requests 3", and the colon and names follow only if some latest name exists.
    for (size_t i = 0; i < trade.serverCount(); ++i) {
        SimTradeLedger& ledger = trade.server(i).ledger();
        count += ledger.endedSessionRequests();
        for (const auto& name : ledger.latestEndedSessionRequests()) {
            latest += " " + ledger.environment().jysCode + "/" + ledger.environment().envCode +
                      " " + name;
        }
    }
    return "ended-session requests " + std::to_string(count) + (latest.empty() ? "" : ":") +
           latest + "\n";
}

// Installs a POST route that acts on the named environment.
template <typename Action>
void postFor(httplib::Server& server, SimExchange& exchange, const std::string& path,
             Action action) {
    // exchange is captured by reference, so it must outlive the HTTP server, while action is
    // copied into the route.
    server.Post(path, [&exchange, action](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        if (!chosen) {
            return SimControlRoutes::answer(response, "unknown environment");
        }
        action(request, response, *chosen);
    });
}
}  // namespace

void SimTradeControlRoutes::install(httplib::Server& server, SimExchange& exchange) {
    postFor(server, exchange, "/control/trade/expire", [](auto& request, auto& response, auto& s) {
        s.ledger().expireSessions(request.get_param_value("account"));
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/elsewhere",
            [](auto& request, auto& response, auto& s) {
                const bool done = s.ledger().logonElsewhere(request.get_param_value("account"));
                SimControlRoutes::answer(response, done ? "" : "unknown account");
            });
    postFor(server, exchange, "/control/trade/hold", [](auto& request, auto& response, auto& s) {
        const std::string name = request.get_param_value("name");
        if (name.empty()) {
            return SimControlRoutes::answer(response, "name missing");
        }
        // Only answered=1 chooses holdAnswers; any other value, or none, holds replies.
        if (request.get_param_value("answered") == "1") {
            s.holdAnswers(name);
        } else {
            s.holdReplies(name);
        }
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/reverse", [](auto& request, auto& response, auto& s) {
        std::function<void()> deal;
        // With both account and commodity, the armed callback places an order for the account
        // between the two paired requests, with side and qty defaulting to 1. Otherwise deal stays
        // empty and leave skips it.
        if (request.has_param("account") && request.has_param("commodity")) {
            // s is captured by reference because the callback runs later, on the second paired
            // request's thread.
            deal = [&s, account = request.get_param_value("account"),
                    commodity = request.get_param_value("commodity"),
                    side = static_cast<int>(decimal(request, "side").value_or(1)),
                    qty = static_cast<int>(decimal(request, "qty").value_or(1))] {
                s.ledger().orderElsewhere(account, commodity, side, qty);
            };
        }
        s.beatSwap().arm(std::move(deal));
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/release", [](auto& request, auto& response, auto& s) {
        s.releaseReplies(request.get_param_value("name"));
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/idle", [](auto& request, auto& response, auto& s) {
        auto ms = decimal(request, "ms");
        // A missing or negative ms is rejected, and fractions truncate toward zero, so 1500.9
        // becomes 1500.
        if (!ms || *ms < 0) {
            return SimControlRoutes::answer(response, "ms missing");
        }
        s.ledger().setIdleLimitMs(static_cast<int64_t>(*ms));
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/line", [](auto& request, auto& response, auto& s) {
        SimControlRoutes::answer(response, setLine(request, s));
    });
    postFor(server, exchange, "/control/trade/answer", [](auto& request, auto& response, auto& s) {
        auto code = decimal(request, "code");
        if (!code) {
            return SimControlRoutes::answer(response, "code missing");
        }
        const auto nth = decimal(request, "nth");
        // Without nth the scripted code applies to the first matching request.
        s.answerCodeNext(static_cast<int>(*code), request.get_param_value("name"),
                         nth ? static_cast<int>(*nth) : 1);
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/malform", [](auto& request, auto& response, auto& s) {
        s.malformNext(request.get_param_value("name"));
        SimControlRoutes::answer(response, {});
    });
    postFor(server, exchange, "/control/trade/price",
            [&exchange](auto& request, auto& response, auto& s) {
                SimControlRoutes::answer(response, movePrice(request, exchange, s));
            });
    postFor(server, exchange, "/control/trade/notice", [](auto& request, auto& response, auto& s) {
        // A time of its own dates it on the device's calendar when the market's clock is elsewhere.
        const auto time = decimal(request, "time");
        // Without time the two-argument publishNotice is used, and the new notice id is handed to
        // answer as its third argument.
        const int64_t id = time ? s.ledger().publishNotice(request.get_param_value("title"),
                                                           request.get_param_value("html"),
                                                           static_cast<int64_t>(*time))
                                : s.ledger().publishNotice(request.get_param_value("title"),
                                                           request.get_param_value("html"));
        SimControlRoutes::answer(response, {}, std::to_string(id));
    });
    postFor(server, exchange, "/control/trade/order", [](auto& request, auto& response, auto& s) {
        const SimJson reply = s.ledger().orderElsewhere(
            request.get_param_value("account"), request.get_param_value("commodity"),
            static_cast<int>(decimal(request, "side").value_or(1)),
            static_cast<int>(decimal(request, "qty").value_or(1)));
        // A nonzero retcode sends the whole ledger reply back as the error text, and a reply
        // lacking retcode counts as success.
        SimControlRoutes::answer(response, reply.value("retcode", 0) == 0 ? "" : reply.dump());
    });
    // A request of the account from another device: every parameter but the environment, the
    // account and the name is a field of the request.
    postFor(server, exchange, "/control/trade/request", [](auto& request, auto& response, auto& s) {
        SimJson fields = SimJson::object();
        // For example, jys, env, account=A, name=N and price=5 yield fields {"price":"5"}, and
        // values stay strings.
        for (const auto& [key, value] : request.params) {
            if (key != "jys" && key != "env" && key != "account" && key != "name") {
                fields[key] = value;
            }
        }
        const SimJson reply = s.ledger().requestElsewhere(request.get_param_value("account"),
                                                          request.get_param_value("name"), fields);
        SimControlRoutes::answer(response, reply.value("retcode", 0) == 0 ? "" : reply.dump());
    });
    postFor(server, exchange, "/control/trade/listing", [](auto& request, auto& response, auto& s) {
        // side, price and qty default to 0 when absent, and the ledger decides whether such a
        // listing is refused.
        const bool listed = s.ledger().listForFirm(
            request.get_param_value("firm"), request.get_param_value("commodity"),
            static_cast<int>(decimal(request, "side").value_or(0)),
            decimal(request, "price").value_or(0),
            static_cast<int>(decimal(request, "qty").value_or(0)));
        SimControlRoutes::answer(response, listed ? "" : "listing refused");
    });
    postFor(server, exchange, "/control/trade/close", [](auto& request, auto& response, auto& s) {
        const auto holding = decimal(request, "holding");
        // A missing holding short-circuits, so closeElsewhere is never called and the answer is
        // the refusal text.
        const bool closed = holding && s.ledger().closeElsewhere(request.get_param_value("account"),
                                                                 static_cast<int64_t>(*holding));
        SimControlRoutes::answer(response, closed ? "" : "no such holding with free lots");
    });
    postFor(server, exchange, "/control/trade/holding", [](auto& request, auto& response, auto& s) {
        const bool held = s.ledger().holdElsewhere(
            request.get_param_value("account"), request.get_param_value("commodity"),
            static_cast<int>(decimal(request, "side").value_or(1)),
            static_cast<int>(decimal(request, "qty").value_or(1)));
        SimControlRoutes::answer(response, held ? "" : "no such account or commodity, or no price");
    });
    postFor(server, exchange, "/control/trade/take", [](auto& request, auto& response, auto& s) {
        const auto listing = decimal(request, "listing");
        // Without a firm parameter the listing is taken by firm F002.
        const std::string firm =
            request.has_param("firm") ? request.get_param_value("firm") : std::string("F002");
        const bool taken = listing && s.ledger().takeListing(static_cast<int64_t>(*listing), firm);
        SimControlRoutes::answer(response, taken ? "" : "no such open listing");
    });
    server.Get("/control/trade/received", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        if (!chosen) {
            return SimControlRoutes::answer(response, "unknown environment");
        }
        // No names: every request; the heartbeat's fields are its whole body.
        const bool every = !request.has_param("names");
        // Commas wrap the list so that find matches whole names only. names=a,bc is searched as
        // ",a,bc,", where ",b," is not found.
        const std::string names = "," + request.get_param_value("names") + ",";
        size_t total = 0;
        // from is the position to read on from, and receivedFrom fills total, which is returned as
        // next so a poller can pass it back as from.
        const auto from = static_cast<size_t>(decimal(request, "from").value_or(0));
        SimJson requests = SimJson::array();
        for (const auto& item : chosen->receivedFrom(from, total)) {
            // Parsing without exceptions turns a malformed body into a non-object, which the next
            // check skips.
            const SimJson body = SimJson::parse(item.body, nullptr, false);
            if (item.name.empty() || !body.is_object() ||
                (!every && names.find("," + item.name + ",") == std::string::npos)) {
                continue;
            }
            // With names given, only bodies carrying a VUZI object are reported, as its REQ member
            // (null if absent). With no names, other bodies are reported whole.
            const bool enveloped = body.contains("VUZI") && body["VUZI"].is_object();
            if (!enveloped && !every) {
                continue;
            }
            requests.push_back(
                {{"name", item.name},
                 {"fields", enveloped ? body["VUZI"].value("REQ", SimJson()) : body}});
        }
        response.set_content(SimJson({{"next", total}, {"requests", requests}}).dump(),
                             "application/json");
    });
    server.Get("/control/trade/captcha", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        auto code =
            chosen ? chosen->ledger().captchaCode(request.get_param_value("uuid")) : std::nullopt;
        // An unknown environment and an unknown uuid both answer "no such captcha".
        SimControlRoutes::answer(response, code ? "" : "no such captcha", code.value_or(""));
    });
    server.Get("/control/trade/books", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        const SimJson books =
            chosen ? chosen->ledger().books(request.get_param_value("account")) : SimJson();
        // A null result covers both a missing server and whatever the ledger returns as null for
        // an unknown account.
        if (books.is_null()) {
            return SimControlRoutes::answer(response, "unknown environment or account");
        }
        response.set_content(books.dump(), "application/json");
    });
    server.Get("/control/trade/listings", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        if (!chosen) {
            return SimControlRoutes::answer(response, "unknown environment");
        }
        // side defaults to 0 when absent.
        const int side = static_cast<int>(decimal(request, "side").value_or(0));
        response.set_content(
            chosen->ledger().listingBook(request.get_param_value("commodity"), side).dump(),
            "application/json");
    });
    server.Get("/control/trade/prices", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        if (!chosen) {
            return SimControlRoutes::answer(response, "unknown environment");
        }
        response.set_content(chosen->ledger().livePrices().dump(), "application/json");
    });
    // The minute bars the quote side serves for a trading code, from `from` to `to` (ms).
    server.Get("/control/trade/minutes", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        auto id =
            chosen ? chosen->ledger().quoteId(request.get_param_value("commodity")) : std::nullopt;
        if (!id) {
            return SimControlRoutes::answer(response, "unknown environment or commodity");
        }
        SimJson bars = SimJson::array();
        // from and to default to 0 when absent, and each bar is reduced to its date, high and low.
        for (const auto& bar :
             exchange.market().minutes(chosen->environment().quoteServer, *id,
                                       static_cast<int64_t>(decimal(request, "from").value_or(0)),
                                       static_cast<int64_t>(decimal(request, "to").value_or(0)))) {
            bars.push_back({{"date", bar.date}, {"high", bar.high}, {"low", bar.low}});
        }
        response.set_content(bars.dump(), "application/json");
    });
    server.Get("/control/trade/requests", [&exchange](const Request& request, Response& response) {
        SimTradeServer* chosen = target(request, exchange);
        if (!chosen) {
            return SimControlRoutes::answer(response, "unknown environment");
        }
        SimJson counts = SimJson::object();
        // Each request name maps to how many times the server has seen it.
        for (const auto& [name, count] : chosen->requestCounts()) {
            counts[name] = count;
        }
        response.set_content(counts.dump(), "application/json");
    });
    server.Get("/control/trade/sms", [&exchange](const Request& request, Response& response) {
        auto code = exchange.trade().accountServices().smsCode(request.get_param_value("phone"));
        SimControlRoutes::answer(response, code ? "" : "no code sent", code.value_or(""));
    });
    server.Post("/control/trade/resumed", [&exchange](const Request&, Response& response) {
        SimTradeService& trade = exchange.trade();
        // Every server's ledger is told, whatever the parameters, and the answer is a plain "ok".
        for (size_t i = 0; i < trade.serverCount(); ++i) {
            trade.server(i).ledger().clientResumed();
        }
        response.set_content("ok", "text/plain");
    });
    server.Get("/control/trade/status", [&exchange](const Request&, Response& response) {
        std::string text;
        SimTradeService& trade = exchange.trade();
        for (size_t i = 0; i < trade.serverCount(); ++i) {
            SimTradeServer& item = trade.server(i);
            text += "trade " + item.environment().jysCode + " " + item.environment().envCode;
            // Each line of the server contributes its base, so one text row lists all lines of an
            // environment.
            for (size_t line = 0; line < item.lineCount(); ++line) {
                text += " " + item.lineBase(line);
            }
            text += "\n";
        }
        // The ended-session summary always ends the status, even when the count is 0.
        text += endedSessionLine(trade);
        response.set_content(text, "text/plain");
    });
}
