local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end
return table.concat(t, ','), ('x y'):gsub('%s', {[' '] = '_'}), string.format('%5.2f', 1/3)
