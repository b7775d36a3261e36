# The renderer's GLSL sources, compiled to SPIR-V 1.0 at build time with glslc
# and held in the program as word arrays: each becomes an include file with a
# braced list of 32-bit words under <build>/generated/zorv_shaders/. The same
# table (name, source, definitions) is written to shader_sources.inc so hot
# reload compiles each shader exactly as the build did.

find_program(ZORV_GLSLC glslc REQUIRED)

function(zorv_add_renderer_shaders target)
  set(src_dir ${ZORV_ROOT}/engine/rhi/private/vulkan/shaders)
  set(out_dir ${CMAKE_BINARY_DIR}/generated/zorv_shaders)
  file(MAKE_DIRECTORY ${out_dir})
  # name | source | preprocessor definitions (space-separated NAME or NAME=VALUE)
  set(shaders
    "scene_nonbindless.vert|scene_nonbindless.vert|"
    "scene_nonbindless.frag|scene_nonbindless.frag|"
    "scene.vert|scene.vert|"
    "scene_full.frag|scene.frag|"
    "scene_lite.frag|scene.frag|SCENE_LITE"
    "debug_line_gather.frag|debug_line_gather.frag|"
    "debug_line_resolve.frag|scene_nonbindless.frag|DEBUG_LINE_RESOLVE"
    "debug_line_mask.frag|debug_line_mask.frag|"
    "sky.vert|sky.vert|"
    "sky.frag|sky.frag|"
    "shadow.vert|shadow.vert|"
    "shadow.frag|shadow.frag|"
    "pointcloud.vert|pointcloud.vert|"
    "pointcloud.frag|pointcloud.frag|"
    "composite.vert|composite.vert|"
    "composite.frag|composite.frag|"
    "atmosphere_transmittance.comp|atmosphere_transmittance.comp|"
    "atmosphere_multiscatter.comp|atmosphere_multiscatter.comp|"
    "atmosphere_skyview.comp|atmosphere_skyview.comp|"
    "atmosphere_aerial.comp|atmosphere_aerial.comp|"
    "skinning.comp|skinning.comp|"
    "ui.vert|ui.vert|"
    "ui.frag|ui.frag|"
    "ui_legacy.frag|ui_legacy.frag|"
    "cull.comp|cull.comp|"
    "gpu_particles.comp|gpu_particles.comp|"
    "gpu_particles.vert|gpu_particles.vert|"
    "gpu_particles.frag|gpu_particles.frag|"
    "bloom.frag|bloom.frag|"
    "terrain.vert|terrain.vert|"
    "terrain.frag|terrain.frag|"
    "taa.frag|taa.frag|"
    "motion.frag|motion.frag|"
    "particle_billboard.vert|particle_billboard.vert|"
    "trail_ribbon.frag|trail_ribbon.frag|"
    "probe_prefilter.comp|probe_prefilter.comp|"
    "upscale.frag|upscale.frag|"
    "brdf_lut.comp|brdf_lut.comp|"
    "rvt_fill.comp|rvt_fill.comp|"
    "terrain_rvt.frag|terrain.frag|TERRAIN_RVT"
    "fluid_surface_classify.comp|fluid_surface_classify.comp|"
    "fluid_surface_count.comp|fluid_surface_count.comp|"
    "fluid_surface_scan_block.comp|fluid_surface_scan_block.comp|"
    "fluid_surface_scan.comp|fluid_surface_scan.comp|"
    "fluid_surface_scan_fixup.comp|fluid_surface_scan_fixup.comp|"
    "fluid_surface_emit.comp|fluid_surface_emit.comp|"
    "fluid_surface_compact.comp|fluid_surface_compact.comp|"
    "fluid_surface.vert|fluid_surface.vert|"
    "fluid_surface.frag|fluid_surface.frag|"
    "gpu_particles_soft.frag|gpu_particles_soft.frag|"
    "rt_ao.rgen|rt_ao.rgen|"
    "rt_shadow.rgen|rt_shadow.rgen|"
    "rt_visibility.rmiss|rt_visibility.rmiss|"
    "rt_visibility.rchit|rt_visibility.rchit|"
    "meshlet.task|meshlet.task|"
    "meshlet.mesh|meshlet.mesh|"
    "meshlet_vis.frag|meshlet_vis.frag|"
    "meshlet_resolve.frag|scene.frag|MESHLET_RESOLVE"
    "rt_reflection.rgen|rt_reflection.rgen|"
    "rt_refraction.rgen|rt_reflection.rgen|RT_REFRACTION"
    "rt_shade_sky.rmiss|rt_shade_sky.rmiss|"
    "rt_shade_shadow.rmiss|rt_shade_shadow.rmiss|"
    "rt_shade.rchit|rt_shade.rchit|"
    "rt_gi.rgen|rt_gi.rgen|"
    "rt_gi.rmiss|rt_gi.rmiss|"
    "rt_gi.rchit|rt_gi.rchit|"
    "rt_gi_atrous.comp|rt_gi_atrous.comp|"
    "pt.rgen|pt.rgen|"
    "pt.rmiss|pt.rmiss|"
    "pt.rchit|pt.rchit|"
    "pt_env_cdf.comp|pt_env_cdf.comp|"
    "pt_denoise.comp|pt_denoise.comp|"
    "ddgi_probe.rgen|ddgi_probe.rgen|"
    "ddgi_update.comp|ddgi_update.comp|"
    "ddgi_apply.comp|ddgi_apply.comp|"
    "ddgi_relocate.comp|ddgi_relocate.comp|"
    "vsm_request.comp|vsm_request.comp|"
    "radiant_global_sdf.comp|radiant_global_sdf.comp|"
    "radiant_probe_gather.comp|radiant_probe_gather.comp|"
    "radiant_probe_upsample.comp|radiant_probe_upsample.comp|"
    "mesh_demo.mesh|mesh_demo.mesh|"
    "mesh_demo.frag|mesh_demo.frag|"
    "radiant_surface_cache_bake.comp|radiant_surface_cache_bake.comp|"
    "streak_tiles.comp|streak_tiles.comp|"
    "bloom_tiles.comp|bloom_tiles.comp|"
    "bloom_down_tiles.comp|bloom_down_tiles.comp|")
  set(outputs)
  set(table "")
  foreach(entry IN LISTS shaders)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    list(GET parts 2 defines)
    set(out ${out_dir}/${name}.inc)
    set(args)
    # Ray-tracing and mesh stages need SPIR-V 1.4.
    set(env vulkan1.0)
    if(source MATCHES "\\.(rgen|rmiss|rchit|task|mesh)$" OR name STREQUAL "meshlet_vis.frag")
      set(env vulkan1.2)
    endif()
    if(defines)
      string(REPLACE " " ";" define_list "${defines}")
      foreach(d IN LISTS define_list)
        list(APPEND args -D${d})
      endforeach()
    endif()
    string(APPEND table "{\"${name}\", \"${source}\", \"${defines}\"},\n")
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${ZORV_GLSLC} --target-env=${env} -mfmt=c ${args} -MD -MF ${out}.d -MT ${out}
              -o ${out} ${src_dir}/${source}
      DEPENDS ${src_dir}/${source}
      DEPFILE ${out}.d
      COMMENT "glslc ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  file(GENERATE OUTPUT ${out_dir}/shader_sources.inc CONTENT "${table}")
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
