# cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P precache.cmake
# Writes DIR/sw.js from TEMPLATE: @FILES@ the site's files (all of DIR but the worker
# itself), @VERSION@ a digest of their names and contents, so that any change to the site
# is a new worker with a cache of its own. The file is rewritten only when it changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(FILES "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^[A-Za-z0-9_./-]+$")
    message(FATAL_ERROR "${SITE}/${file}: a site file's name is letters, digits and _ . / - only")
  endif()
  file(SHA256 ${SITE}/${file} sum)
  string(APPEND digest "${file} ${sum}\n")
  string(APPEND FILES "  '${file}',\n")
endforeach()
string(SHA256 sum "${digest}")
string(SUBSTRING ${sum} 0 16 VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
