// Compiles the image libraries' precompiled header (cmake/game_headers.h): the header
// comes in ahead of this file as it does ahead of every game and runtime source.
