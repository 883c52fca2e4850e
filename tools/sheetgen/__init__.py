"""Drawing code for the game's sprite sheets (see tools/make-sheets)."""
