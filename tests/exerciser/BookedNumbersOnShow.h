#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

class ScreenDriver;
class SimProcess;

// The exerciser's rule on record numbers: every deal, order, holding, flow or transfer number a
// query or report row (a table's cell) shows beside a "单号" or "流水号" caption is one the exchange booked for the
// account logged in, and a flow's 关联单号 names a record of the kind its 类型 says (a deal for
// 手续费 and 平仓盈亏, a transfer for 入金 and 出金). Checked after every event while logged in,
// at rest and without an alert. One owner (the exerciser); main thread.
class BookedNumbersOnShow {
public:
    // A caption and the value shown to its right.
    using Shown = std::vector<std::pair<std::string, std::string>>;

    BookedNumbersOnShow(ScreenDriver& driver, SimProcess& exchange,
                        std::function<void(const std::string&)> violation);

    void check();
    // The exchange started over: what shows now names the old books until the screens change.
    void restarted() { m_restarted = true; }
    // What `shown` says against the account's `books` (as /control/trade/books gives them).
    static std::vector<std::string> faults(const Shown& shown, const nlohmann::json& books);

private:
    Shown numberedOnShow() const;

    ScreenDriver& m_driver;
    SimProcess& m_exchange;
    std::function<void(const std::string&)> m_violation;
    bool m_restarted = false;
    // The account of the last check, and what showed when it logged in or the exchange started
    // over: a screen left over from then is another rule's to judge.
    std::string m_account;
    Shown m_excused;
};
