# Host-side fixtures for the end-to-end tests.
#   dangling/velko_plugins : a symbolic link to nothing, so the manager can
#   neither read it nor create a folder there (permissions cannot do this when
#   tests run as root).
file(REMOVE_RECURSE ${FIXTURES}/dangling)
file(MAKE_DIRECTORY ${FIXTURES}/dangling)
file(CREATE_LINK ${FIXTURES}/no-such-target ${FIXTURES}/dangling/velko_plugins SYMBOLIC)
