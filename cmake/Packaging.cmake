# The Debian package: cpack -G DEB in the build folder writes quorvel_<version>_<arch>.deb with
# what `cmake --install` installs under /usr. Its library dependencies come from
# dpkg-shlibdeps; the fonts the player substitutes for the usual Windows faces, the desktop's
# "open" and Qt's image format plugins (TIFF images in EMF+ pages) are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <maintainers@quorvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for print jobs recorded as enhanced metafiles")
set(CPACK_PACKAGE_DESCRIPTION [[
Some printer drivers print to files instead of paper: for every job they
write one Enhanced Metafile (EMF) per page and a job description file in INI
layout. Quorvel is started with the path of such a description file. It lists
the job's properties and pages, draws the chosen page into its preview with
its own metafile engine, and opens the shown page with the desktop's default
application.

The package also holds quorvel-render, which draws metafiles into PNG images
without a display.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-dejavu-core, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")

# Source packages are made from git, not from a build folder.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
include(CPack)
