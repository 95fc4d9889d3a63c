# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files `cmake --install` staged, before they
# become the .deb: what Debian's policy asks of a package's files and a plain install has
# no use for. The copyright file in Debian's machine-readable form, with the LICENSE's
# text (which it then replaces), a changelog, and the manual pages and the larger
# documents compressed with gzip -9n, which stores no name and no time, so that two
# builds of one tree give the same files.
cmake_minimum_required(VERSION 3.24) # its empty list items (CMP0007): the licence's empty lines
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_BALLSIM_DOCDIR})
set(man ${root}/${CPACK_BALLSIM_MANDIR})
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip_file(FILE): FILE replaced by FILE.gz
function(gzip_file file)
  execute_process(COMMAND gzip -9n ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file}: ${status}")
  endif()
endfunction()

# The copyright file names the licence Expat, Debian's name for the LICENSE's text, which
# is checked to be that licence: its title, a copyright line, and the Expat grant.
file(STRINGS ${CPACK_BALLSIM_LICENSE} license)
list(POP_FRONT license title blank holder)
string(REGEX REPLACE "^Copyright \\(c\\) " "" holder "${holder}")
file(READ ${CPACK_BALLSIM_LICENSE} license_text)
if(NOT title STREQUAL "MIT License" OR NOT blank STREQUAL "" OR holder MATCHES "^Copyright|^$"
   OR NOT license_text MATCHES "Permission is hereby granted, free of charge, to any person obtaining a copy")
  message(FATAL_ERROR "${CPACK_BALLSIM_LICENSE} is not the MIT (Expat) licence that the package's copyright file names")
endif()
# The licence's text below the copyright line, indented by a space, with " ." for each
# empty line, as the format wants.
list(POP_FRONT license)
set(body "")
foreach(line IN LISTS license)
  if(line STREQUAL "")
    string(APPEND body " .\n")
  else()
    string(APPEND body " ${line}\n")
  endif()
endforeach()
file(REMOVE ${doc}/LICENSE)
file(WRITE ${doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "${body}")

# The package is native (made by the project itself, its version without a Debian
# revision), so its changelog is changelog.gz: one entry, the release's, dated by it.
execute_process(COMMAND date -u -R -d "${CPACK_BALLSIM_RELEASE_DATE}" OUTPUT_VARIABLE date
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "date cannot read the release date '${CPACK_BALLSIM_RELEASE_DATE}'")
endif()
file(WRITE ${doc}/changelog
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Release ${CPACK_PACKAGE_VERSION}.\n"
     "\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
file(CHMOD ${doc}/copyright ${doc}/changelog PERMISSIONS ${readable})
gzip_file(${doc}/changelog)

# Documents over 4 KiB are compressed, as Debian's tools do; the copyright file never is.
file(GLOB docs LIST_DIRECTORIES false ${doc}/*)
foreach(file IN LISTS docs)
  file(SIZE ${file} size)
  if(NOT file MATCHES "/copyright$" AND NOT file MATCHES "\\.gz$" AND size GREATER 4096)
    gzip_file(${file})
  endif()
endforeach()

# Every manual page is compressed, and a link to a page becomes a link to the page's .gz.
file(GLOB_RECURSE pages LIST_DIRECTORIES false ${man}/*)
foreach(page IN LISTS pages)
  if(IS_SYMLINK ${page})
    file(READ_SYMLINK ${page} target)
    file(REMOVE ${page})
    file(CREATE_LINK ${target}.gz ${page}.gz SYMBOLIC)
  else()
    gzip_file(${page})
  endif()
endforeach()
