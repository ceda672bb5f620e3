// The threading tags used in the comments of the contract's headers, defined once:
//
//   [any thread]      may be called from several threads at once.
//   [after init]      the host calls it only between InitializePlugin and UninitializePlugin.
//   [no Sort running] the host calls it only while no Sort is running.
//
// The library starts no threads and takes no locks.
#pragma once
