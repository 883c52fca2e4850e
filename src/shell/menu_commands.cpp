#include "shell/menu_commands.h"

#include "frontend/frontend.h"
#include "game/game.h"
#include "shell/shell.h"

namespace nova {

// Only reset and quit are wired so far; the settings items follow with the menu bar itself.
void RunMenuCommand(Game& g, MenuItem item, int /*index*/) {
    switch (item) {
        case MenuItem::RSET: ReturnToTitle(g); break;
        case MenuItem::QUIT: QuitGame(g); break;
        default: break;
    }
}

}  // namespace nova
