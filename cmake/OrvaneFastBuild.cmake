# A faster first build: every library and program under the given folders precompiles the Qt
# headers most of its sources include, once, instead of parsing them again for each source.
# Only without a compiler cache: a build that goes through ccache (CMAKE_CXX_COMPILER_LAUNCHER)
# keeps its plain compiles, which ccache can take from its cache.
option(ORVANE_PCH "Precompile the common Qt headers when no compiler cache is used" ON)

# A target with fewer sources compiles them without.
set(ORVANE_PCH_MIN_SOURCES 4)
set(ORVANE_PCH_CORE_HEADERS <QObject> <QString> <QStringList> <QByteArray> <QList> <QTimer>
    <QFile> <QFileInfo> <QDir>)
set(ORVANE_PCH_WIDGET_HEADERS ${ORVANE_PCH_CORE_HEADERS} <QWidget> <QLabel> <QPushButton>
    <QVBoxLayout> <QPainter>)

# The targets made in `folder` and the folders below it.
function(orvane_targets_under folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    orvane_targets_under(${subfolder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orvane_precompile_qt_headers)
  if(NOT ORVANE_PCH OR CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  foreach(folder ${ARGN})
    orvane_targets_under(${folder} targets)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      # A header compiled once pays only where several sources use it.
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources source_count)
      if(source_count LESS ${ORVANE_PCH_MIN_SOURCES})
        continue()
      endif()
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if("Qt6::Widgets" IN_LIST libraries)
        target_precompile_headers(${target} PRIVATE ${ORVANE_PCH_WIDGET_HEADERS})
      elseif("Qt6::Core" IN_LIST libraries)
        target_precompile_headers(${target} PRIVATE ${ORVANE_PCH_CORE_HEADERS})
      endif()
    endforeach()
  endforeach()
endfunction()
