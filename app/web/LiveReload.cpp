// A browser has no files to watch: the web build runs without live reload (watching() is false).

#include "app/LiveReload.h"

LiveReload::LiveReload(Pelk::Engine& engine, std::string assetsDir)
    : _engine(engine), _root(std::move(assetsDir)) {}

LiveReload::~LiveReload() = default;

void LiveReload::Poll() {}
