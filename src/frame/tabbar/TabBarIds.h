#pragma once

// The sides the site tab bar sits on ("TabSide").
constexpr int kTabSideTop = 1;
constexpr int kTabSideBottom = 3;
