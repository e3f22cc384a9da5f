// Compiles the host libraries' precompiled header (cmake/host_headers.h): the header
// comes in ahead of this file as it does ahead of every host-library source.
