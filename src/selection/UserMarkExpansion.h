#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;
class UserMarkHost;

// The frame "ユーザー印の展開": turns the horse table's marks "①", "②", "③" into a formation of the
// chosen bet type (馬連, 馬単, ３連複, ３連単, ワイド), and on "セット" adds it to the purchase list.
class UserMarkExpansion {
public:
    explicit UserMarkExpansion(SelectionEngine& engine);

    void setHost(UserMarkHost* host) { m_host = host; }

    // Option i chosen: 馬単 (1) enables the マルチ box, any other disables and clears it.
    void OptUSER_Click(int16_t index);
    // 0 "展開": expand; 1 "セット": compact the horse table, expand, add to the purchase list.
    // Without a host nothing can be read and nothing happens (logged).
    void cmdUSER_Click(int16_t index);

private:
    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
    UserMarkHost* m_host = nullptr;
};

}  // namespace kestrova
